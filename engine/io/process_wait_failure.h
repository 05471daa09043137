// The failure of waiting for a child's end: the system could not report how the child ended
// (on POSIX, when this process ignores SIGCHLD and the system discards the exit status). A
// made-up exit code would pass a failure off as a result, so there is none. Kind ProcessWait
// ("ProcessWaitException").
#pragma once

#include <runtime/failure.h>

namespace engine::io {

class ProcessWaitFailure : public ToolkitFailure {
 public:
  explicit ProcessWaitFailure(const std::string& message) : ToolkitFailure(FailureKind::ProcessWait, message) {}
};

}  // namespace engine::io
