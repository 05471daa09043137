// co_await withTimeout(12s, exchange()): a time limit on a wait.
//
// The limit ends the wait, not the operation. The operation runs on in the loop's background
// scope until it ends by itself, so whatever it holds is released in its own time; if the limit
// came first, its result (or failure) is dropped. If the waiting task is destroyed, its timer
// goes with it and the operation still runs to its end.
#pragma once

#include <runtime/delay.h>
#include <runtime/event_loop.h>
#include <runtime/failure.h>
#include <runtime/one_shot.h>
#include <runtime/task.h>

namespace engine {

namespace detail {

template <typename T>
Task<void> forwardOutcome(Task<T> operation, OneShot<T> outcome) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(operation);
      outcome.complete();
    } else {
      outcome.complete(co_await std::move(operation));
    }
  } catch (...) {
    outcome.fail(std::current_exception());
  }
}

class ScopedTimer {
 public:
  ScopedTimer(EventLoop& loop, TimePoint deadline, std::function<void()> callback)
      : loop_(loop), id_(loop.addTimer(deadline, std::move(callback))) {}
  ScopedTimer(const ScopedTimer&) = delete;
  ScopedTimer& operator=(const ScopedTimer&) = delete;
  ~ScopedTimer() { loop_.cancelTimer(id_); }

 private:
  EventLoop& loop_;
  TimerQueue::Id id_;
};

}  // namespace detail

template <typename T>
Task<T> withTimeout(Duration limit, Task<T> operation) {
  EventLoop& loop = EventLoop::current();
  OneShot<T> outcome;
  detail::ScopedTimer timer(loop, loop.now() + limit, [outcome] {
    outcome.fail(std::make_exception_ptr(TimeoutFailure()));
  });
  loop.background().spawn(detail::forwardOutcome(std::move(operation), outcome));
  co_return co_await outcome;
}

}  // namespace engine
