#include <runtime/task_scope.h>

#include <runtime/event_loop.h>
#include <runtime/failure.h>

#include <vector>

namespace engine {

// The coroutine that wraps a spawned task: it awaits the task, reports an escaped failure and
// then removes itself from the scope and frees its own frame.
struct TaskScope::Runner {
  struct promise_type {
    TaskScope* scope = nullptr;

    Runner get_return_object() noexcept { return Runner{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> self) noexcept {
        TaskScope* owner = self.promise().scope;
        owner->finished(self);
        self.destroy();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { scope->reportFailure(std::current_exception()); }
  };
  std::coroutine_handle<promise_type> handle;
};

namespace {
TaskScope::Runner runScoped(Task<void> task) { co_await std::move(task); }
}  // namespace

TaskScope::~TaskScope() {
  // Destroying one frame may not touch another, but copy first: finished() must not be
  // reached for these frames, since they never get to their final suspension.
  std::vector<void*> frames(running_.begin(), running_.end());
  running_.clear();
  for (void* frame : frames) std::coroutine_handle<>::from_address(frame).destroy();
}

void TaskScope::spawn(Task<void> task) {
  Runner runner = runScoped(std::move(task));
  runner.handle.promise().scope = this;
  running_.insert(runner.handle.address());
  runner.handle.resume();
}

void TaskScope::finished(std::coroutine_handle<> runner) noexcept { running_.erase(runner.address()); }

void TaskScope::reportFailure(std::exception_ptr error) noexcept {
  std::string text = "an action ended with an unhandled failure";
  try {
    std::rethrow_exception(error);
  } catch (const Failure& failure) {
    text += " (" + std::string(failure.kindName()) + "): " + failure.what();
  } catch (const std::exception& e) {
    text += ": " + std::string(e.what());
  } catch (...) {
  }
  if (onFailure_) {
    onFailure_(text);
  } else if (EventLoop* loop = EventLoop::currentOrNull()) {
    loop->log(ENGINE_LOG_ERROR, text);
  }
}

}  // namespace engine
