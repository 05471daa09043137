// TaskScope: the owner of actions that nobody awaits.
//
// A button spawns its action into the scope of the screen's state; the action starts at once
// and runs up to its first wait before spawn returns. When the scope is destroyed, every action
// still suspended in it is destroyed with it: its locals (and the awaiters they hold) are torn
// down, so nothing resumes later and nothing touches the freed state.
#pragma once

#include <runtime/task.h>

#include <coroutine>
#include <functional>
#include <string>
#include <unordered_set>

namespace engine {

class TaskScope {
 public:
  // Called with the failure's description when an action ends with an exception that it did not
  // handle itself; the default writes it to the loop's diagnostics.
  using FailureHandler = std::function<void(const std::string&)>;

  TaskScope() = default;
  explicit TaskScope(FailureHandler onFailure) : onFailure_(std::move(onFailure)) {}
  TaskScope(const TaskScope&) = delete;
  TaskScope& operator=(const TaskScope&) = delete;
  ~TaskScope();

  void spawn(Task<void> task);
  std::size_t pending() const noexcept { return running_.size(); }

  // The coroutine that wraps each spawned task; an implementation detail.
  struct Runner;

 private:
  friend struct Runner;
  void finished(std::coroutine_handle<> runner) noexcept;
  void reportFailure(std::exception_ptr error) noexcept;

  std::unordered_set<void*> running_;
  FailureHandler onFailure_;
};

}  // namespace engine
