// co_await runOnThread(work): runs a blocking call (a system HTTP request, a pipe read) on a
// thread of its own and resumes the awaiting task on the loop with its result.
//
// The thread never touches loop state: it hands its result back through the loop's poster.
// A waiter that has gone (destroyed, or timed out) leaves the work to finish; its result is
// then dropped. After the loop itself has gone, the result is dropped on the worker thread.
#pragma once

#include <runtime/event_loop.h>
#include <runtime/one_shot.h>
#include <runtime/task.h>

#include <exception>
#include <thread>
#include <type_traits>

namespace engine {

template <typename Work, typename Result = std::invoke_result_t<Work>>
Task<Result> runOnThread(Work work) {
  OneShot<Result> outcome;
  std::shared_ptr<LoopPoster> poster = EventLoop::current().poster();
  std::thread([work = std::move(work), outcome, poster]() mutable {
    try {
      if constexpr (std::is_void_v<Result>) {
        work();
        poster->post([outcome] { outcome.complete(); });
      } else {
        poster->post([outcome, result = work()]() mutable { outcome.complete(std::move(result)); });
      }
    } catch (...) {
      poster->post([outcome, error = std::current_exception()] { outcome.fail(error); });
    }
  }).detach();
  co_return co_await outcome;
}

}  // namespace engine
