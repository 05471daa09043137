// ChildProcess: a program started by name, its output and its exit code, from a coroutine.
//
//   ChildProcess child = co_await ChildProcess::start("python", {script, "--flag"}, environment);
//   CapturedOutput out = co_await child.standardOutput();
//   CapturedOutput err = co_await child.standardError();
//   int code = co_await child.exitCode();
//
// - The program is found the way the operating system finds a program named without a path,
//   and started directly, never through a shell. POSIX: posix_spawnp, which searches this
//   process's PATH. Windows: CreateProcessW with no application name, which searches, in this
//   order, the directory of this executable, the current directory, the system directories and
//   then this process's PATH, adding ".exe" to a name without an extension. In both cases the
//   PATH searched is this process's, not the one in the child's environment.
// - Each argument arrives in the child exactly as given (Windows: windows_command_line.h).
// - The environment is the complete block the child gets, nothing inherited besides it
//   (Windows: sorted without regard to case, as the system expects, and in UTF-16).
// - Standard input is empty (the null device); nothing is ever written to it.
// - Standard output and standard error are read concurrently from the start to their end, on a
//   thread of this process, and kept bounded: the last OutputTail::kDefaultLimit bytes of each.
//   The outputs are reported when both streams have ended, the exit code after that: a
//   grandchild that inherits the streams and outlives the child holds both back.
// - kill() is the platform's default termination request: SIGTERM, or TerminateProcess (the exit
//   code is then 1). It never reaches another process once the child has been reaped.
// - Windows: the child gets no console window (CREATE_NO_WINDOW) and inherits only its own
//   standard handles (PROC_THREAD_ATTRIBUTE_HANDLE_LIST). POSIX: likewise only descriptors 0-2.
//
// Ownership: the object owns the process's handles. Destroying it neither kills nor waits for a
// running child: the supervising thread keeps reading until the child ends, reaps it, closes
// everything and drops the results. Whoever wants the child gone calls kill() first.
#pragma once

#include "output_tail.h"
#include "platform_facts.h"
#include "task.h"
#include "utf8.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::io {

struct CapturedOutput {
  // Everything the stream carried, or its last bytes when `truncated` (see OutputTail).
  std::string bytes;
  std::uint64_t totalBytes = 0;
  bool truncated = false;

  // The bytes as text, decoded strictly: malformed UTF-8 throws Utf8Failure.
  std::string text() const { return decodeUtf8(bytes); }
};

class ChildProcess {
 public:
  // On the loop thread. Fails with ProcessStartFailure when the program cannot be found or
  // started, or the arguments or environment cannot be handed to it.
  static Task<ChildProcess> start(std::string program, std::vector<std::string> arguments, Environment environment);

  ChildProcess(ChildProcess&&) noexcept = default;
  ChildProcess& operator=(ChildProcess&&) noexcept = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() = default;

  // Each may be awaited any number of times, by one waiter at a time.
  Task<CapturedOutput> standardOutput() const;
  Task<CapturedOutput> standardError() const;
  Task<int> exitCode() const;

  void kill() const;

 private:
  struct State;
  explicit ChildProcess(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

}  // namespace engine::io
