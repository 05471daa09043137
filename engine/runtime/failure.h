// The failure type that every asynchronous action may raise. The screen shows a failure's
// kind, a short stable name of its type, and never its message, which may carry details
// (addresses, system texts) meant for diagnostics only.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class Failure : public std::runtime_error {
 public:
  Failure(std::string kind, const std::string& message) : std::runtime_error(message), kind_(std::move(kind)) {}
  std::string_view kind() const noexcept { return kind_; }

 private:
  std::string kind_;
};

class TimeoutFailure : public Failure {
 public:
  explicit TimeoutFailure(const std::string& message = "time limit reached") : Failure("TimeoutException", message) {}
};

}  // namespace engine
