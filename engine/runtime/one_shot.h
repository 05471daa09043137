// OneShot<T>: a result that arrives later, from a callback on the loop or (through the loop's
// poster) from another thread, and that one coroutine awaits.
//
// The state is shared between the producer and the awaiter. If the awaiter goes away first
// (its task was destroyed, or a time limit ended the wait), the producer still completes the
// state and the value is simply dropped with it.
#pragma once

#include <runtime/event_loop.h>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <variant>

namespace engine {

template <typename T>
class OneShot {
  struct Unit {};
  using Value = std::conditional_t<std::is_void_v<T>, Unit, T>;

  struct State {
    std::optional<std::variant<Value, std::exception_ptr>> outcome;
    std::coroutine_handle<> waiter;
  };

 public:
  OneShot() : state_(std::make_shared<State>()) {}

  // Producer side, on the loop thread. The outcome is built in place: moving a variant that
  // holds the value leaves GCC 12 at -O3 believing the exception alternative is read
  // uninitialised (-Wmaybe-uninitialized), an error under -Werror.
  template <typename... Args>
  void complete(Args&&... value) const {
    if (state_->outcome) return;
    state_->outcome.emplace(std::in_place_index<0>, std::forward<Args>(value)...);
    resumeWaiter();
  }
  void fail(std::exception_ptr error) const {
    if (state_->outcome) return;
    state_->outcome.emplace(std::in_place_index<1>, std::move(error));
    resumeWaiter();
  }
  bool completed() const noexcept { return state_->outcome.has_value(); }

  // Consumer side.
  class Awaiter {
   public:
    explicit Awaiter(std::shared_ptr<State> state) : state_(std::move(state)) {}
    Awaiter(const Awaiter&) = delete;
    Awaiter& operator=(const Awaiter&) = delete;
    ~Awaiter() {
      if (state_) state_->waiter = {};
    }
    bool await_ready() const noexcept { return state_->outcome.has_value(); }
    void await_suspend(std::coroutine_handle<> awaiting) noexcept { state_->waiter = awaiting; }
    T await_resume() {
      state_->waiter = {};
      auto& outcome = *state_->outcome;
      if (outcome.index() == 1) std::rethrow_exception(std::get<1>(outcome));
      if constexpr (!std::is_void_v<T>) return std::move(std::get<0>(outcome));
    }

   private:
    std::shared_ptr<State> state_;
  };
  Awaiter operator co_await() const noexcept { return Awaiter(state_); }

 private:
  void resumeWaiter() const {
    if (auto waiter = std::exchange(state_->waiter, {})) waiter.resume();
  }

  std::shared_ptr<State> state_;
};

}  // namespace engine
