/*
 * Checks how work from other threads comes back to the loop, through a poster's closures and
 * through runOnThread. The test's own thread is the loop thread, and posted work waits until the
 * embedder is pumped there. The tests about freeing watch a payload through a weak_ptr, which
 * expires once the last closure holding it is destroyed.
 */
#include <headless/headless_loop.h>
#include <runtime/run_on_thread.h>
#include <runtime/task_scope.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
using engine::headless::HeadlessEmbedder;
using engine::headless::HeadlessLoop;

TEST(LoopPoster, ClosurePostedFromAnotherThreadRunsOnTheLoopThread) {
  HeadlessLoop h;
  std::thread::id ranOn;
  bool ran = false;
  std::thread worker([poster = h.loop.poster(), &ranOn, &ran] {
    poster->post([&] {
      ranOn = std::this_thread::get_id();
      ran = true;
    });
  });
  // The join orders the worker's post before the check below, so the plain variables need no
  // atomics.
  worker.join();
  EXPECT_FALSE(ran) << "posting must not run the closure on the posting thread";
  ASSERT_TRUE(h.embedder.runUntil([&] { return ran; }, 5000ms));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(LoopPoster, AfterTheLoopHasGonePostsAreDroppedAndFreed) {
  auto h = std::make_unique<HeadlessLoop>();
  auto poster = h->loop.poster();
  h.reset();
  auto payload = std::make_shared<int>(1);
  std::weak_ptr<int> watch = payload;
  EXPECT_FALSE(poster->post([payload] {}));
  payload.reset();
  EXPECT_TRUE(watch.expired());
}

TEST(LoopPoster, TasksLeftInTheQueueAreFreedWhenTheEmbedderGoes) {
  auto payload = std::make_shared<int>(1);
  std::weak_ptr<int> watch = payload;
  {
    HeadlessLoop h;
    h.loop.post([payload] {});
    // The queued closure is now the sole owner, so the payload can expire only with it.
    payload.reset();
  }
  EXPECT_TRUE(watch.expired());
}

TEST(RunOnThread, BlockingWorkResumesTheTaskOnTheLoopWithItsResult) {
  HeadlessLoop h;
  engine::TaskScope scope;
  std::optional<int> result;
  std::thread::id resumedOn;
  // The references are parameters, not captures: a coroutine keeps its parameters in its frame,
  // while captures would stay in the temporary lambda, which is gone when this statement ends.
  scope.spawn([](std::optional<int>& out, std::thread::id& on) -> engine::Task<void> {
    out = co_await engine::runOnThread([] {
      std::this_thread::sleep_for(10ms);
      return 99;
    });
    on = std::this_thread::get_id();
  }(result, resumedOn));
  ASSERT_TRUE(h.embedder.runUntil([&] { return result.has_value(); }, 5000ms));
  EXPECT_EQ(*result, 99);
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
}
