/*
 * Exercises tasks, delays and scopes together on a headless loop whose clock moves only when a
 * test advances it. Actions are spawned into a TaskScope, which runs them up to their first wait,
 * and they write what they saw into variables of the test. The assertions then read those
 * variables after the action has ended, after time has been advanced, or after the scope has been
 * destroyed with actions still suspended.
 */
#include <runtime/delay.h>
#include <runtime/failure.h>
#include <headless/headless_loop.h>
#include <runtime/task.h>
#include <runtime/task_scope.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

using namespace std::chrono_literals;
using engine::Task;
using engine::TaskScope;
using engine::headless::HeadlessLoop;

namespace {

Task<int> answer() { co_return 42; }
Task<int> sumOfAnswers() { co_return co_await answer() + co_await answer(); }
Task<int> failing() {
  throw engine::ToolkitFailure(engine::FailureKind::Format, "boom");
  // Never reached, but a co_return is what makes the function a coroutine, so that the exception
  // goes through the task to whoever awaits it.
  co_return 0;
}

// Records what a spawned action got to see, so that tests can read it after the action's end.
struct Trace {
  bool started = false;
  bool finished = false;
  int value = 0;
  std::optional<engine::FailureKind> failureKind;
};

}  // namespace

TEST(Task, AwaitsNestedTasksAndReturnsTheirValues) {
  HeadlessLoop h;
  TaskScope scope;
  Trace trace;
  scope.spawn([](Trace& t) -> Task<void> { t.value = co_await sumOfAnswers(); }(trace));
  // 42 + 42. Nothing in the chain waits for the loop, so the action has ended before spawn returns
  // and no pump is needed.
  EXPECT_EQ(trace.value, 84);
  EXPECT_EQ(scope.pending(), 0u);
}

TEST(Task, FailureCrossesAwaitsWithItsKind) {
  HeadlessLoop h;
  TaskScope scope;
  Trace trace;
  scope.spawn([](Trace& t) -> Task<void> {
    try {
      co_await failing();
    } catch (const engine::ToolkitFailure& f) {
      t.failureKind = f.kind();
    }
  }(trace));
  EXPECT_EQ(trace.failureKind, engine::FailureKind::Format);
}

TEST(Task, UnhandledFailureIsReportedAtTheScope) {
  HeadlessLoop h;
  std::string reported;
  TaskScope scope([&](const std::string& text) { reported = text; });
  scope.spawn([]() -> Task<void> { co_await failing(); }());
  // The scope builds the text from a fixed sentence, the kind's name in brackets and the message,
  // so FailureKind::Format shows up as "FormatException".
  EXPECT_NE(reported.find("(FormatException): boom"), std::string::npos) << reported;
  // A failed action leaves the scope like any other: the failure is reported first, then the
  // runner's final suspension erases its frame.
  EXPECT_EQ(scope.pending(), 0u);
}

TEST(Delay, ResumesAtItsTimeOnTheVirtualClockAndNotBefore) {
  HeadlessLoop h;
  TaskScope scope;
  Trace trace;
  scope.spawn([](Trace& t) -> Task<void> {
    t.started = true;
    co_await engine::delay(700ms);
    t.finished = true;
  }(trace));
  EXPECT_TRUE(trace.started) << "spawn runs the action up to its first wait";
  h.embedder.advance(699ms);
  EXPECT_FALSE(trace.finished);
  h.embedder.advance(1ms);
  EXPECT_TRUE(trace.finished);
}

TEST(Delay, TimersDueTogetherFireInTheOrderTheyWereSet) {
  HeadlessLoop h;
  TaskScope scope;
  std::string order;
  // The clock stands still between the spawns, so the three deadlines are equal and only the
  // timers' ids, which count upwards, can order them.
  for (char name : std::string("abc")) {
    scope.spawn([](std::string& out, char n) -> Task<void> {
      co_await engine::delay(10ms);
      out += n;
    }(order, name));
  }
  h.embedder.advance(10ms);
  EXPECT_EQ(order, "abc");
}

TEST(TaskScope, DestroyingTheScopeDestroysSuspendedActionsWhichNeverResume) {
  HeadlessLoop h;
  auto state = std::make_shared<Trace>();
  std::weak_ptr<Trace> watch = state;
  {
    TaskScope scope;
    // The action owns the only other reference: it dies with the action's frame.
    scope.spawn([](std::shared_ptr<Trace> t) -> Task<void> {
      co_await engine::delay(1s);
      t->finished = true;
    }(state));
    state.reset();
    EXPECT_FALSE(watch.expired());
  }
  EXPECT_TRUE(watch.expired()) << "the suspended frame must be destroyed with its scope";
  h.embedder.advance(2s);  // the timer went with the frame: nothing fires into freed memory
  EXPECT_EQ(h.loop.background().pending(), 0u);
}

TEST(TaskScope, NestedSuspendedTasksAreTornDownWithTheirParent) {
  HeadlessLoop h;
  int innerDestroyed = 0;
  struct CountOnDestroy {
    int* counter;
    ~CountOnDestroy() { ++*counter; }
  };
  {
    TaskScope scope;
    scope.spawn([](int* counter) -> Task<void> {
      co_await [](int* c) -> Task<void> {
        CountOnDestroy guard{c};
        co_await engine::delay(5s);
      }(counter);
    }(&innerDestroyed));
  }
  // Destroying the outer frame destroys the inner task it awaits, and guard with it. A count of 0
  // would mean a leaked inner frame.
  EXPECT_EQ(innerDestroyed, 1);
  // Passes the 5 s deadline, where a timer left behind would resume a destroyed frame.
  h.embedder.advance(10s);
}
