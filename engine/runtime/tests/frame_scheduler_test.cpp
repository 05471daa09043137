/*
 * Drives the loop's frame scheduler through a headless embedder: a test registers a build step or
 * a painter, requests a frame and then pumps the embedder by hand. The result of a pump tells
 * whether a frame was made, which lets the tests tell merged requests from separate ones.
 */
#include <headless/headless_loop.h>

#include <gtest/gtest.h>

using engine::headless::HeadlessLoop;

TEST(FrameScheduler, ManyRequestsBeforeAFrameBuildItOnce) {
  HeadlessLoop h;
  int builds = 0, paints = 0;
  h.loop.frames().addPreFrameStep([&] { ++builds; });
  h.loop.frames().setPainter([&](int, int, double) { ++paints; });

  h.loop.frames().requestFrame();
  h.loop.frames().requestFrame();
  EXPECT_TRUE(h.embedder.frameRequested());
  EXPECT_TRUE(h.embedder.pumpFrame());
  EXPECT_FALSE(h.embedder.pumpFrame()) << "no second frame without a new request";
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(paints, 1);
}

TEST(FrameScheduler, ARequestDuringTheBuildAsksForTheNextFrame) {
  HeadlessLoop h;
  int builds = 0;
  h.loop.frames().addPreFrameStep([&] {
    // Asks again in the first build only, so the second pump has a request to serve and the count
    // ends at 2.
    if (++builds == 1) h.loop.frames().requestFrame();
  });
  h.loop.frames().requestFrame();
  EXPECT_TRUE(h.embedder.pumpFrame());
  EXPECT_TRUE(h.embedder.frameRequested());
  EXPECT_TRUE(h.embedder.pumpFrame());
  EXPECT_EQ(builds, 2);
}

TEST(FrameScheduler, FrameHasTheEmbeddersDeviceSizeAndScale) {
  HeadlessLoop h({.width = 1280, .height = 720, .scale = 1.5, .assetsPath = {}});
  int width = 0, height = 0;
  double scale = 0;
  h.loop.frames().setPainter([&](int w, int hgt, double s) { width = w, height = hgt, scale = s; });
  h.loop.frames().requestFrame();
  h.embedder.pumpFrame();
  // 1280 × 1.5 = 1920 and 720 × 1.5 = 1080: the painter is given scaled sizes, not the configured
  // ones.
  EXPECT_EQ(width, 1920);
  EXPECT_EQ(height, 1080);
  EXPECT_DOUBLE_EQ(scale, 1.5);
}
