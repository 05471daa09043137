// Frames that repaint and present only what changed: a box that moves damages where it was and
// where it is, a frame with nothing changed presents nothing, what a layout alone moves or
// resizes is drawn again, and the development tint shows a repaint for one frame.
#include <ui/core/stateless_component.h>
#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/flex.h>
#include <ui/layout/padding.h>
#include <ui/painting/decorated_box.h>
#include <ui/scrolling/scroll_view.h>
#include "ui_fixture.h"

#include <ui/testing/whole_repaint_check.h>

#include <algorithm>

namespace engine::ui {
namespace {

using testing::UiFixture;

constexpr std::uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

class PartialRepaintTest : public UiFixture {
 protected:
  // A box whose place and colour the test sets, rebuilt on change().
  void startBox(UiOptions options = {}) {
    start(builder([this](BuildPlace&) {
            return align(Alignment::topLeft(),
                         padding({x_, 10, 0, 0}, sizedBox(20, 20, coloredBox(Color(color_), nullptr))));
          }),
          200, 100, 1.0, std::move(options));
  }
  void change(float x, std::uint32_t color) {
    x_ = x;
    color_ = color;
    app().tree().root()->markNeedsBuild();
  }
  std::uint32_t pixel(int x, int y) { return embedder().lastFramePixel(x, y); }
  EngineRect damageBounds() {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    for (const EngineRect& r : embedder().lastDamage()) {
      x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
      x1 = std::max(x1, r.x + r.width), y1 = std::max(y1, r.y + r.height);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }

  float x_ = 10;
  std::uint32_t color_ = kRed;
};

TEST_F(PartialRepaintTest, AMovedBoxDamagesWhereItWasAndWhereItIs) {
  startBox();
  testing::WholeRepaintCheck check(app(), embedder());
  change(100, kRed);
  ASSERT_TRUE(frame());
  EXPECT_TRUE(check.check("the move"));
  EXPECT_EQ(check.partialFrames(), 1);
  const EngineRect bounds = damageBounds();
  EXPECT_LE(bounds.x, 10);
  EXPECT_GE(bounds.x + bounds.width, 120);
  EXPECT_LE(bounds.y, 10);
  EXPECT_LE(bounds.height, 30) << "nothing above or below the box";
  EXPECT_EQ(pixel(15, 15), kWhite);
  EXPECT_EQ(pixel(105, 15), kRed);
}

TEST_F(PartialRepaintTest, AFrameWithNothingChangedPresentsNothing) {
  startBox();
  const int presented = embedder().framesPresented();
  change(10, kRed);  // rebuilt, laid out and recorded alike
  ASSERT_TRUE(frame());
  EXPECT_EQ(embedder().framesPresented(), presented);
  EXPECT_FALSE(embedder().frameRequested());
}

// Nothing above them rebuilt: a scroll moves the content in layout alone, and a box that grows
// narrows the one beside it (whose place stays, and whose edge is too far to be repainted with
// the growing box) in layout alone. Each is drawn where it is now.
TEST_F(PartialRepaintTest, WhatALayoutAloneMovesOrResizesIsDrawnAgain) {
  ScrollController controller;
  float width = 30;
  Node* growing = nullptr;
  Children stripes;
  for (std::uint32_t i = 0; i < 12; ++i)
    stripes.push_back(sizedBox(std::nullopt, 20, coloredBox(Color(0xFF000000u | i * 0x151A1Fu), nullptr)));
  start(column({sizedBox(std::nullopt, 100, scrollView(column(std::move(stripes)), &controller)),
                row({expanded(sizedBox(std::nullopt, 20, coloredBox(Color(kBlue), nullptr))),
                     builder([&](BuildPlace& place) {
                       growing = static_cast<Node*>(&place);
                       return sizedBox(width, 20, coloredBox(Color(kRed), nullptr));
                     })},
                    {.gap = 40})}),
        200, 150);
  testing::WholeRepaintCheck check(app(), embedder());
  for (float offset : {30.f, 75.f, 10.f}) {
    controller.jumpTo(offset);
    ASSERT_TRUE(frame());
    EXPECT_TRUE(check.check("a scroll"));
  }
  for (float w : {80.f, 50.f}) {
    width = w;
    growing->markNeedsBuild();
    ASSERT_TRUE(frame());
    EXPECT_TRUE(check.check("the box beside it growing"));
    EXPECT_EQ(pixel(155 - static_cast<int>(w), 110), kBlue);
  }
  EXPECT_EQ(check.partialFrames(), 5);
  closeApp();  // before the controller the view listens to goes
}

TEST_F(PartialRepaintTest, TheTintShowsARepaintForOneFrame) {
  UiOptions options;
  options.tintRepaints = true;
  startBox(options);
  ASSERT_TRUE(frame()) << "the first frame's tint is cleared by the next";
  EXPECT_EQ(pixel(50, 50), kWhite);
  EXPECT_FALSE(embedder().frameRequested());

  change(10, kBlue);
  ASSERT_TRUE(frame());
  EXPECT_NE(pixel(15, 15), kBlue) << "tinted";
  EXPECT_NE(pixel(15, 15), kRed);
  EXPECT_EQ(pixel(50, 50), kWhite) << "what was not repainted is not tinted";
  EXPECT_TRUE(embedder().frameRequested());

  ASSERT_TRUE(frame());
  EXPECT_EQ(pixel(15, 15), kBlue);
  EXPECT_TRUE(testing::presentedEqualsWholeRepaint(app(), embedder()));
  EXPECT_FALSE(embedder().frameRequested()) << "clearing the tint is not itself tinted";
}

// A frame is painted a band of rows at a time into one small surface: a tall frame comes in
// several presents of one frame, the memory stays a band's, and the picture is a whole repaint's,
// also where a change spans bands.
TEST_F(PartialRepaintTest, AFrameIsPaintedABandAtATimeInABandsMemory) {
  std::uint32_t color = kRed;
  start(builder([&](BuildPlace&) {
          return align(Alignment::topLeft(),
                       padding({10, 100, 0, 0}, sizedBox(200, 700, coloredBox(Color(color), nullptr))));
        }),
        1000, 1000, 1.5);
  const int bandRows = FramePainter::kBandBytes / (1500 * 4);
  EXPECT_GT(embedder().presentCalls(), 1500 / bandRows) << "the first frame, band by band";
  EXPECT_EQ(embedder().framesPresented(), 1);
  EXPECT_TRUE(embedder().lastFrameWhole());
  EXPECT_LE(app().paintBand().capacityBytes(), static_cast<std::size_t>(FramePainter::kBandBytes));
  EXPECT_TRUE(testing::presentedEqualsWholeRepaint(app(), embedder()));

  testing::WholeRepaintCheck check(app(), embedder());
  const int calls = embedder().presentCalls();
  color = kBlue;
  app().tree().root()->markNeedsBuild();
  ASSERT_TRUE(frame());
  EXPECT_TRUE(check.check("a box taller than a band, recoloured"));
  EXPECT_EQ(check.partialFrames(), 1);
  EXPECT_GE(embedder().presentCalls() - calls, 1050 / bandRows) << "its rows only, band by band";
  EXPECT_LE(app().paintBand().capacityBytes(), static_cast<std::size_t>(FramePainter::kBandBytes));
}

// What the screen lost is presented again from the last frame, without a new one: as it was
// shown even when a change waits for the next frame, which then shows the change.
TEST_F(PartialRepaintTest, WhatTheScreenLostIsPresentedAgainFromTheLastFrame) {
  std::uint32_t color = kRed;
  start(builder([&](BuildPlace&) {
          return align(Alignment::topLeft(),
                       padding({10, 10, 0, 0}, sizedBox(40, 40, coloredBox(Color(color), nullptr))));
        }),
        200, 100);
  const std::vector<std::uint8_t> shown(embedder().lastFrame().begin(), embedder().lastFrame().end());
  const long long produced = EventLoop::current().frames().framesProduced();
  const EngineRect lost[] = {{0, 0, 30, 30}, {150, 60, 80, 80}};  // the second reaches past the frame
  for (const EngineRect& r : lost) embedder().loseShown(r);
  EXPECT_FALSE(std::ranges::equal(embedder().lastFrame(), shown));
  embedder().repaint(lost);
  EXPECT_TRUE(std::ranges::equal(embedder().lastFrame(), shown));
  EXPECT_EQ(EventLoop::current().frames().framesProduced(), produced) << "painted from the last frame's record";
  EXPECT_FALSE(embedder().frameRequested());

  color = kBlue;
  app().tree().root()->markNeedsBuild();
  embedder().loseShown(lost[0]);
  embedder().repaint({lost, 1});
  EXPECT_EQ(pixel(15, 15), kRed) << "the last frame, not the change waiting for the next";
  testing::WholeRepaintCheck check(app(), embedder());
  ASSERT_TRUE(frame());
  EXPECT_TRUE(check.check("the change after a repaint"));
  EXPECT_EQ(pixel(15, 15), kBlue);
}

// Closing the App presents nothing more, and the embedder keeps showing the last frame.
TEST_F(PartialRepaintTest, TheLastFrameStaysShownWhenTheAppGoes) {
  startBox();
  change(100, kBlue);
  ASSERT_TRUE(frame());
  const int presented = embedder().framesPresented();
  const std::vector<std::uint8_t> last(embedder().lastFrame().begin(), embedder().lastFrame().end());
  closeApp();
  EXPECT_EQ(embedder().framesPresented(), presented);
  EXPECT_TRUE(std::ranges::equal(embedder().lastFrame(), last));
}

}  // namespace
}  // namespace engine::ui
