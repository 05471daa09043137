// ChildProcess: a program started by name, its output and its exit code, from a coroutine.
//
//   ChildProcess child = co_await ChildProcess::start("python", {script, "--flag"}, environment);
//   CapturedOutput out = co_await child.standardOutput();
//   CapturedOutput err = co_await child.standardError();
//   int code = co_await child.exitCode();
//
// - The program is started directly, never through a shell. A name without a directory part
//   is looked up; a name with one ("./x", "C:\tools\x.exe") is that path and is never searched.
//   POSIX: posix_spawnp, which searches this process's PATH. Windows: the directory of this
//   executable, the system directories, the Windows directory and then the absolute entries of
//   this process's PATH, adding ".exe" to a name without an extension; never the current
//   directory (a program planted there must not win), as Windows itself does with
//   NoDefaultCurrentDirectoryInExePath. In both cases the PATH searched is this process's,
//   not the one in the child's environment.
// - Windows: batch files (.bat, .cmd, however written) are refused with BatchFileFailure: the
//   system would run them through cmd.exe, which reads the arguments again and could run
//   commands from them.
// - Each argument arrives in the child exactly as given (Windows: windows_command_line.h). A
//   NUL in the program name, an argument or the environment, which would cut it short, is
//   refused with ProcessArgumentFailure (process_start_failure.h lists the start failures).
// - The environment is the complete block the child gets, nothing inherited besides it
//   (Windows: sorted without regard to case, as the system expects, and in UTF-16). Names that
//   differ only in case ("TMP" and "tmp", as MSYS2 and Git Bash leave them) are all passed on.
// - Standard input is empty (the null device); nothing is ever written to it.
// - Standard output and standard error are read concurrently from the start to their end, on a
//   thread of this process, and kept bounded: the last OutputTail::kDefaultLimit bytes of each,
//   every byte checked as UTF-8 on the way. The outputs are reported when both streams have
//   ended; the exit code as soon as the child has ended, whoever still holds its streams (a
//   grandchild that inherits them and outlives the child holds back the outputs only).
// - kill() ends the child and every process it started: on Windows the child runs in a job
//   object, whose processes are all terminated (exit code 1); on POSIX the child leads a process
//   group of its own, which gets SIGTERM. It never reaches another process once the child has
//   been reaped and its streams have ended. Windows also ends whatever is left in the job when
//   the job's handle closes (JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE): when this process goes, or
//   once the child has ended, its streams have closed and this object is gone.
// - When the system cannot tell how the child ended (POSIX, with SIGCHLD ignored in this
//   process), exitCode() fails with ProcessWaitFailure rather than invent a code.
// - Windows: the child gets no console window (CREATE_NO_WINDOW) and inherits only its own
//   standard handles (PROC_THREAD_ATTRIBUTE_HANDLE_LIST). POSIX: likewise only descriptors 0-2.
//
// Ownership: the object owns the process's handles. Destroying it neither kills nor waits for a
// running child: the supervising threads keep reading until the streams end and waiting until
// the child ends, then reap it, close everything and drop the results. Whoever wants the child
// gone calls kill() first.
#pragma once

#include <base/utf8.h>
#include <io/output_tail.h>
#include <io/platform_facts.h>
#include <io/utf8.h>
#include <runtime/task.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::io {

struct CapturedOutput {
  // Everything the stream carried, or its last bytes when `truncated` (see OutputTail).
  std::string bytes;
  std::uint64_t totalBytes = 0;
  bool truncated = false;
  // Where the whole stream first went wrong as UTF-8, even when that part is no longer kept.
  std::optional<std::uint64_t> firstMalformedByte;

  // The bytes as text, decoded strictly: malformed UTF-8 anywhere in the stream throws
  // Utf8Failure, whose offset counts from the stream's start.
  std::string text() const;
  // The bytes as text to show, each malformed part replaced by U+FFFD (base::replaceInvalidUtf8).
  std::string textWithReplacements() const { return base::replaceInvalidUtf8(bytes); }
};

class ChildProcess {
 public:
  // On the loop thread. Fails with ProcessStartFailure when the program cannot be found or
  // started, or with one of its kinds (process_start_failure.h) when it is refused or the
  // arguments or environment cannot be handed to it.
  static Task<ChildProcess> start(std::string program, std::vector<std::string> arguments, Environment environment);

  ChildProcess(ChildProcess&&) noexcept = default;
  ChildProcess& operator=(ChildProcess&&) noexcept = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() = default;

  // Each may be awaited any number of times, by one waiter at a time.
  Task<CapturedOutput> standardOutput() const;
  Task<CapturedOutput> standardError() const;
  // Fails with ProcessWaitFailure when the system cannot report the child's end.
  Task<int> exitCode() const;

  void kill() const;

 private:
  struct State;
  explicit ChildProcess(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

}  // namespace engine::io
