// SpawnedProcess: the platform side of a child process (posix_spawnp or CreateProcessW).
//
// It owns the process id or handle (and on Windows the job object that holds the child and its
// descendants) and the parent's ends of the output pipes. One supervising thread calls drain(),
// another wait(), independently; terminate() may be called from any thread at any time, before,
// during or after those, and never reaches another process that happens to reuse the child's id
// once the child has been reaped and its streams have ended.
//
// Internal to engine/io: child_process.h is the interface the application uses.
#pragma once

#include <io/output_tail.h>
#include <io/platform_facts.h>

#include <memory>
#include <string>
#include <vector>

namespace engine::io {

class SpawnedProcess {
 public:
  // Throws ProcessStartFailure (or one of its kinds) when the program cannot be found, is
  // refused or cannot be started. The caller has checked the arguments (process_arguments_check.h).
  static std::shared_ptr<SpawnedProcess> start(const std::string& program, const std::vector<std::string>& arguments,
                                               const Environment& environment);
  SpawnedProcess(const SpawnedProcess&) = delete;
  SpawnedProcess& operator=(const SpawnedProcess&) = delete;
  ~SpawnedProcess();

  // Blocking: reads standard output and standard error concurrently, each to its end.
  void drain(OutputTail& output, OutputTail& error);
  // Blocking: waits for the child's end and reaps it, whatever holds its streams. The exit
  // code, or on POSIX for a child ended by a signal, the negated signal number (-15 after
  // terminate()). Throws ProcessWaitFailure when the system cannot tell.
  int wait();
  // Ends the child and its descendants: SIGTERM to its process group, or the job object
  // terminated with exit code 1.
  void terminate();

 private:
  struct Impl;
  explicit SpawnedProcess(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::io
