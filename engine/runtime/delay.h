// co_await delay(700ms): a pause on the loop's clock. The timer belongs to the awaiter, so a
// task destroyed while it sleeps takes its timer with it.
#pragma once

#include <runtime/clock.h>
#include <runtime/event_loop.h>

#include <coroutine>

namespace engine {

class DelayAwaiter {
 public:
  explicit DelayAwaiter(Duration duration) : duration_(duration) {}
  DelayAwaiter(const DelayAwaiter&) = delete;
  DelayAwaiter& operator=(const DelayAwaiter&) = delete;
  ~DelayAwaiter() {
    if (timer_) loop_->cancelTimer(timer_);
  }

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> awaiting) {
    loop_ = &EventLoop::current();
    timer_ = loop_->addTimer(loop_->now() + duration_, [this, awaiting] {
      timer_ = 0;
      awaiting.resume();
    });
  }
  void await_resume() const noexcept {}

 private:
  Duration duration_;
  EventLoop* loop_ = nullptr;
  TimerQueue::Id timer_ = 0;
};

inline DelayAwaiter delay(Duration duration) { return DelayAwaiter(duration); }

}  // namespace engine
