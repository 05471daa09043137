// LoopWindow's wake: run at or after its time, never before, once; a repeating system timer kept
// between wakes one period apart must neither run a wake early nor go on after the last one.
#include <embedder/loop_window.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace engine::embedder {
namespace {

class RecordingHandler : public LoopWindow::Handler {
 public:
  std::function<void()> onWake;
  std::vector<std::int64_t> wokenAt;
  LoopWindow* loop = nullptr;

  void wakeDue() override {
    wokenAt.push_back(loop->nowMicros());
    if (onWake) onWake();
  }
  void frameDue() override {}
  void frameTimerDue() override {}
  void framePresented() override {}
};

// Runs the thread's messages until the time has passed; counts the loop window's timer messages.
int pumpFor(const LoopWindow& loop, std::int64_t micros) {
  int timerMessages = 0;
  const std::int64_t end = loop.nowMicros() + micros;
  for (std::int64_t now = loop.nowMicros(); now < end; now = loop.nowMicros()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>((end - now + 999) / 1000), QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_TIMER && message.hwnd == loop.handle()) ++timerMessages;
      DispatchMessageW(&message);
    }
  }
  return timerMessages;
}

struct LoopFixture {
  RecordingHandler handler;
  LoopWindow loop{handler};
  LoopFixture() { handler.loop = &loop; }
};

TEST(LoopWindowTest, WakesOnePeriodApartEachRunOnceAtOrAfterTheirTimeAndStopAfterTheLast) {
  // The caret's way: each wake asked for from the last one's time, as the system timer keeps
  // repeating underneath; then a wake that breaks the rhythm, sooner and later than it.
  struct Case {
    const char* name;
    std::vector<std::int64_t> gaps;  // each wake's time after the one before
  };
  const Case cases[] = {
      {"one period apart", {60'000, 60'000, 60'000, 60'000}},
      {"a shorter one in between", {60'000, 60'000, 25'000, 60'000}},
      {"a longer one in between", {60'000, 60'000, 110'000, 60'000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopFixture f;
    std::vector<std::int64_t> due;
    std::size_t next = 0;
    std::int64_t at = f.loop.nowMicros();
    const auto scheduleNext = [&] {
      if (next == c.gaps.size()) return;
      at += c.gaps[next++];
      due.push_back(at);
      f.loop.scheduleWake(at);
    };
    f.handler.onWake = scheduleNext;
    scheduleNext();
    std::int64_t total = 0;
    for (std::int64_t gap : c.gaps) total += gap;
    pumpFor(f.loop, total + 150'000);
    ASSERT_EQ(f.handler.wokenAt.size(), due.size());
    for (std::size_t i = 0; i < due.size(); ++i) EXPECT_GE(f.handler.wokenAt[i], due[i]) << "wake " << i;
    // Nothing more comes from a timer left running: three more periods without a wake, nor a
    // timer message that would wake the idle program for nothing.
    EXPECT_EQ(pumpFor(f.loop, 180'000), 0);
    EXPECT_EQ(f.handler.wokenAt.size(), due.size());
  }
}

TEST(LoopWindowTest, AWakeMovedEarlierOrLaterWhileTheTimerRepeatsRunsAtItsNewTime) {
  struct Case {
    const char* name;
    std::int64_t moveTo;  // after the first wake, the second's time is moved to this
  };
  const Case cases[] = {{"earlier", 20'000}, {"later", 140'000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopFixture f;
    const std::int64_t start = f.loop.nowMicros();
    std::int64_t second = 0;
    f.handler.onWake = [&] {
      if (f.handler.wokenAt.size() != 1) return;
      f.loop.scheduleWake(f.handler.wokenAt[0] + 60'000);
      second = f.handler.wokenAt[0] + c.moveTo;
      f.loop.scheduleWake(second);
    };
    f.loop.scheduleWake(start + 60'000);
    pumpFor(f.loop, 60'000 + c.moveTo + 200'000);
    ASSERT_EQ(f.handler.wokenAt.size(), 2u);
    EXPECT_GE(f.handler.wokenAt[1], second);
  }
}

}  // namespace
}  // namespace engine::embedder
