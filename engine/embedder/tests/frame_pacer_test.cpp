// FramePacer: one frame per refresh period, and the rate it takes from the system's answer.
#include <embedder/frame_pacer.h>

#include <gtest/gtest.h>

namespace engine::embedder {
namespace {

TEST(FramePacerTest, TheFirstFrameStartsAtOnceAndEachPeriodHasAtMostOne) {
  FramePacer pacer;
  pacer.setRefreshRate(60);
  const std::int64_t period = pacer.intervalMicros();
  EXPECT_TRUE(pacer.mayStart(5'000));
  pacer.frameStarted(5'000);
  EXPECT_FALSE(pacer.mayStart(5'001));
  EXPECT_FALSE(pacer.mayStart(period - 1));
  // Refused, it waits for the next period, however late in this one it was asked.
  EXPECT_EQ(pacer.nextPeriodStart(5'001), period);
  EXPECT_EQ(pacer.nextPeriodStart(period - 1), period);
  EXPECT_TRUE(pacer.mayStart(period));
  // A late frame (one period skipped) does not buy the next one early.
  pacer.frameStarted(3 * period + period / 2);
  EXPECT_FALSE(pacer.mayStart(4 * period - 1));
  EXPECT_TRUE(pacer.mayStart(4 * period));
}

TEST(FramePacerTest, TheIntervalFollowsTheDisplaysRateAndSixtyHertzStandsInForNoAnswer) {
  struct Case {
    int hertz;
    std::int64_t interval;
  };
  for (const Case& c : {Case{60, 16'667}, Case{144, 6'944}, Case{50, 20'000}, Case{240, 4'167},
                        Case{0, FramePacer::kDefaultIntervalMicros}, Case{1, FramePacer::kDefaultIntervalMicros},
                        Case{-5, FramePacer::kDefaultIntervalMicros}, Case{100'000, FramePacer::kDefaultIntervalMicros}}) {
    FramePacer pacer;
    pacer.setRefreshRate(c.hertz);
    EXPECT_EQ(pacer.intervalMicros(), c.interval) << c.hertz << " Hz";
  }
}

}  // namespace
}  // namespace engine::embedder
