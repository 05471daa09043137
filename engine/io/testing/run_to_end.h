// runToEnd: drives a task on a headless loop until it finishes (or a real-time limit passes),
// for tests and benchmarks of the coroutine interfaces.
#pragma once

#include <headless/headless_loop.h>
#include <runtime/failure.h>
#include <runtime/task.h>
#include <runtime/task_scope.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace engine::io::testing {

template <typename T>
struct TaskOutcome {
  std::optional<T> value;
  std::exception_ptr error;
  bool done = false;

  // The failure's kind, or "" when the task succeeded, "(not a Failure)" for other exceptions.
  std::string kind() const {
    if (!error) return "";
    try {
      std::rethrow_exception(error);
    } catch (const Failure& failure) {
      return std::string(failure.kindName());
    } catch (...) {
      return "(not a Failure)";
    }
  }
  // The failure's message, for test diagnostics only.
  std::string message() const {
    if (!error) return "";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      return e.what();
    } catch (...) {
      return "(unknown)";
    }
  }
};

template <typename T>
Task<void> captureOutcome(Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome) {
  try {
    outcome->value.emplace(co_await std::move(task));
  } catch (...) {
    outcome->error = std::current_exception();
  }
  outcome->done = true;
}

// Starts the task in `scope` and returns its outcome, which fills in as the loop runs.
template <typename T>
std::shared_ptr<TaskOutcome<T>> startTask(TaskScope& scope, Task<T> task) {
  auto outcome = std::make_shared<TaskOutcome<T>>();
  scope.spawn(captureOutcome(std::move(task), outcome));
  return outcome;
}

template <typename T>
TaskOutcome<T> runToEnd(headless::HeadlessLoop& h, Task<T> task,
                        std::chrono::milliseconds realTimeLimit = std::chrono::seconds(60)) {
  TaskScope scope;
  auto outcome = startTask(scope, std::move(task));
  h.embedder.runUntil([&] { return outcome->done; }, realTimeLimit);
  return std::move(*outcome);
}

}  // namespace engine::io::testing
