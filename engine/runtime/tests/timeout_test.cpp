/*
 * Checks withTimeout from both ends: what the waiting task receives, recorded in an Outcome, and
 * what becomes of the operation, recorded in a SlowOperation. The waiter runs in the test's scope
 * while the operation runs in the loop's background scope, so each can end without the other.
 * Virtual time is advanced around the 12 s limit to settle which comes first.
 */
#include <headless/headless_loop.h>
#include <runtime/delay.h>
#include <runtime/failure.h>
#include <runtime/task_scope.h>
#include <runtime/with_timeout.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace std::chrono_literals;
using engine::Task;
using engine::TaskScope;
using engine::headless::HeadlessLoop;

namespace {

// An operation that takes a while and says whether it ran to its end.
struct SlowOperation {
  bool ended = false;
  bool releasedResources = false;
};

Task<int> slow(std::shared_ptr<SlowOperation> op, engine::Duration takes, int result) {
  // Its destructor runs when the frame ends or is destroyed while suspended, so releasedResources
  // alone does not show that the operation completed; ended does. The raw pointer suffices because
  // op, a parameter, outlives the locals.
  struct Release {
    SlowOperation* op;
    ~Release() { op->releasedResources = true; }
  } release{op.get()};
  co_await engine::delay(takes);
  op->ended = true;
  co_return result;
}

struct Outcome {
  std::optional<int> value;
  std::string failureKind;
  int resumptions = 0;
};

// The coroutine keeps a reference to out, which must therefore live until the task ends or is
// destroyed. The counter rises after a result and after a Failure alike, so a value of 1 means
// that the wait ended once.
Task<void> waitWithLimit(Outcome& out, engine::Duration limit, Task<int> operation) {
  try {
    out.value = co_await engine::withTimeout(limit, std::move(operation));
  } catch (const engine::Failure& failure) {
    out.failureKind = failure.kindName();
  }
  ++out.resumptions;
}

}  // namespace

TEST(WithTimeout, FailsExactlyAtTheLimitAndLeavesTheOperationRunning) {
  HeadlessLoop h;
  TaskScope scope;
  auto op = std::make_shared<SlowOperation>();
  Outcome out;
  scope.spawn(waitWithLimit(out, 12s, slow(op, 13s, 7)));

  h.embedder.advance(12s - 1us);
  EXPECT_EQ(out.resumptions, 0) << "must not fire before its limit";
  h.embedder.advance(1us);
  EXPECT_EQ(out.failureKind, "TimeoutException");
  EXPECT_FALSE(op->ended) << "the limit ends the wait, not the operation";

  // 12 s + 1 s reaches the operation's own end at 13 s, when its result meets an outcome already
  // failed by the timer.
  h.embedder.advance(1s);
  EXPECT_TRUE(op->ended);
  EXPECT_TRUE(op->releasedResources);
  EXPECT_EQ(out.resumptions, 1) << "the late result must not reach the waiter";
  EXPECT_FALSE(out.value.has_value());
  EXPECT_EQ(h.loop.background().pending(), 0u);
}

TEST(WithTimeout, ResultBeforeTheLimitArrivesAndTheTimerIsGone) {
  HeadlessLoop h;
  TaskScope scope;
  auto op = std::make_shared<SlowOperation>();
  Outcome out;
  scope.spawn(waitWithLimit(out, 12s, slow(op, 3s, 7)));
  h.embedder.advance(3s);
  EXPECT_EQ(out.value, 7);
  // 3 s + 20 s goes well past the 12 s limit, so a timer still set would have fired by now.
  h.embedder.advance(20s);
  EXPECT_EQ(out.resumptions, 1);
  EXPECT_TRUE(out.failureKind.empty());
}

TEST(WithTimeout, OperationFailureReachesTheWaiter) {
  HeadlessLoop h;
  TaskScope scope;
  Outcome out;
  // The exception is thrown in the background scope, but forwardOutcome catches it there and hands
  // it to the waiter, so that scope has nothing to report.
  scope.spawn(waitWithLimit(out, 12s, []() -> Task<int> {
    co_await engine::delay(1s);
    throw engine::ToolkitFailure(engine::FailureKind::Connection, "refused");
  }()));
  h.embedder.advance(1s);
  EXPECT_EQ(out.failureKind, "SocketException");
}

TEST(WithTimeout, ImmediateResultNeedsNoWait) {
  HeadlessLoop h;
  TaskScope scope;
  Outcome out;
  scope.spawn(waitWithLimit(out, 12s, []() -> Task<int> { co_return 5; }()));
  // The operation ends inside the background spawn, before the outcome is awaited, so the value is
  // there without advancing the clock.
  EXPECT_EQ(out.value, 5);
}

TEST(WithTimeout, WaiterDestroyedMidWaitLeavesTheOperationToFinish) {
  HeadlessLoop h;
  auto op = std::make_shared<SlowOperation>();
  auto out = std::make_unique<Outcome>();
  {
    TaskScope scope;
    scope.spawn(waitWithLimit(*out, 12s, slow(op, 13s, 7)));
    h.embedder.advance(5s);
  }
  out.reset();  // freed: under ASan, any late resumption of the waiter would be caught here
  // 5 s + 20 s = 25 s passes both the 12 s limit and the operation's end at 13 s.
  h.embedder.advance(20s);
  EXPECT_TRUE(op->ended);
  EXPECT_EQ(h.loop.background().pending(), 0u);
}
