// The failures of starting a child process. Every one is a ProcessStartFailure, so a caller that
// tries one program after another can catch that alone; the kinds tell the causes apart:
//
//   ProcessStartFailure    "ProcessException"          the program was not found or could not
//                                                      be executed
//   ProcessArgumentFailure "ProcessArgumentException"  the program name, an argument or the
//                                                      environment cannot be handed over as given
//                                                      (a NUL inside, a variable name that is
//                                                      empty or holds "=" after its first
//                                                      character, text that is not UTF-8
//                                                      where the platform needs UTF-16)
//   BatchFileFailure       "BatchFileException"        the program is a batch file (.bat, .cmd),
//                                                      which Windows would run through cmd.exe,
//                                                      whose own parsing of the arguments could
//                                                      run commands
#pragma once

#include <runtime/failure.h>

namespace engine::io {

class ProcessStartFailure : public ToolkitFailure {
 public:
  explicit ProcessStartFailure(const std::string& message) : ToolkitFailure(FailureKind::ProcessStart, message) {}

 protected:
  ProcessStartFailure(FailureKind kind, const std::string& message) : ToolkitFailure(kind, message) {}
};

class ProcessArgumentFailure : public ProcessStartFailure {
 public:
  explicit ProcessArgumentFailure(const std::string& message)
      : ProcessStartFailure(FailureKind::ProcessArgument, message) {}
};

class BatchFileFailure : public ProcessStartFailure {
 public:
  explicit BatchFileFailure(const std::string& message) : ProcessStartFailure(FailureKind::BatchFile, message) {}
};

}  // namespace engine::io
