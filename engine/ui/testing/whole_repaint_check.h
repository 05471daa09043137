// WholeRepaintCheck: the test of repainting only what changed. After each frame that an App
// presents, the picture the headless embedder holds (the last one, with only the rectangles
// this one presented copied in) must equal a whole repaint of the same state into a
// second surface, pixel for pixel. A partial repaint that differs by one pixel is a fault a
// person sees; this says where. The frame's record, where only what changed was recorded again
// (the rest replayed, or patched in place), must be call for call the record of that whole
// repaint: a stale call there is damage a later frame misses. Each frame's layout, which ran
// only where something changed, must also equal a fresh layout of the whole tree
// (fresh_layout_check.h).
#pragma once

#include <ui/testing/fresh_layout_check.h>

#include <graphics/canvas.h>
#include <graphics/paint_record.h>
#include <graphics/surface.h>
#include <headless/headless_embedder.h>
#include <ui/core/app.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

namespace engine::ui::testing {

// The app's present state painted whole, as the first frame is, into a surface of its own;
// its calls recorded, when a record is given.
inline gfx::Surface wholeRepaint(App& app, gfx::PaintRecord* record = nullptr) {
  gfx::Surface whole(app.frameWidth(), app.frameHeight());
  gfx::Canvas canvas(whole, static_cast<float>(app.scale()));
  canvas.setRecord(record);
  canvas.clear(app.services().options().background);
  app.tree().paint(canvas);
  return whole;
}

inline ::testing::AssertionResult recordEqualsWholeRecord(App& app) {
  gfx::PaintRecord whole;
  wholeRepaint(app, &whole);
  const std::span<const gfx::PaintRecord::Op> kept = app.paintRecord().ops(), fresh = whole.ops();
  for (std::size_t i = 0; i < std::max(kept.size(), fresh.size()); ++i) {
    if (i < kept.size() && i < fresh.size() && kept[i] == fresh[i]) continue;
    const auto describe = [&](std::span<const gfx::PaintRecord::Op> ops) {
      if (i >= ops.size()) return std::string("none");
      const gfx::PixelRect& b = ops[i].bounds;
      char text[96];
      std::snprintf(text, sizeof text, "#%016llx over [%d, %d) – (%d, %d)",
                    static_cast<unsigned long long>(ops[i].hash), b.x0, b.y0, b.x1, b.y1);
      return std::string(text);
    };
    return ::testing::AssertionFailure() << "call " << i << " of " << kept.size() << " kept is " << describe(kept)
                                         << ", a whole record's (of " << fresh.size() << ") is " << describe(fresh);
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult presentedEqualsWholeRepaint(App& app, const headless::HeadlessEmbedder& embedder) {
  const gfx::Surface whole = wholeRepaint(app);
  if (embedder.lastFrameWidth() != whole.width() || embedder.lastFrameHeight() != whole.height()) {
    return ::testing::AssertionFailure() << "presented " << embedder.lastFrameWidth() << "x"
                                         << embedder.lastFrameHeight() << ", painted " << whole.width() << "x"
                                         << whole.height();
  }
  long long differing = 0;
  gfx::PixelRect where;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < whole.height(); ++y) {
    for (int x = 0; x < whole.width(); ++x) {
      if (embedder.lastFramePixel(x, y) == whole.pixel(x, y)) continue;
      if (differing++ == 0) firstX = x, firstY = y;
      where = where.united({x, y, x + 1, y + 1});
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  char first[96];
  std::snprintf(first, sizeof first, "first at (%d, %d): shown #%08X, whole #%08X", firstX, firstY,
                static_cast<unsigned>(embedder.lastFramePixel(firstX, firstY)),
                static_cast<unsigned>(whole.pixel(firstX, firstY)));
  return ::testing::AssertionFailure() << differing << " pixels differ from a whole repaint within [" << where.x0
                                       << ", " << where.y0 << ") – (" << where.x1 << ", " << where.y1 << "); " << first;
}

// Counts the frames an App presents and checks each one as it comes.
class WholeRepaintCheck {
 public:
  WholeRepaintCheck(App& app, const headless::HeadlessEmbedder& embedder)
      : app_(app), embedder_(embedder), seen_(embedder.framesPresented()) {}

  // Call after anything that may have presented a frame: true when one came and matched.
  bool check(const char* step) {
    if (embedder_.framesPresented() == seen_) return true;
    seen_ = embedder_.framesPresented();
    if (embedder_.lastFrameWhole()) {
      ++wholeFrames_;
    } else {
      ++partialFrames_;
      for (const EngineRect& r : embedder_.lastDamage()) lastPartialArea_ += std::int64_t(r.width) * r.height;
    }
    const auto result = presentedEqualsWholeRepaint(app_, embedder_);
    EXPECT_TRUE(result) << "after " << step;
    const auto record = recordEqualsWholeRecord(app_);
    EXPECT_TRUE(record) << "after " << step;
    if (app_.tree().nodesLaidOut() < nodeCount()) ++partlyLaidOutFrames_;
    const auto layout = layoutEqualsFreshLayout(app_.tree());
    EXPECT_TRUE(layout) << "after " << step;
    return result && record && layout;
  }
  int partialFrames() const { return partialFrames_; }
  int wholeFrames() const { return wholeFrames_; }
  // Frames whose layout skipped part of the tree, its constraints and inputs unchanged.
  int partlyLaidOutFrames() const { return partlyLaidOutFrames_; }
  // Pixels presented by the partial frames so far.
  std::int64_t partialPixels() const { return lastPartialArea_; }

 private:
  App& app_;
  int nodeCount() const {
    std::vector<PlacedNode> nodes;
    if (app_.tree().root()) collectPlaced(*app_.tree().root(), nodes);
    return static_cast<int>(nodes.size());
  }

  const headless::HeadlessEmbedder& embedder_;
  int seen_;
  int partialFrames_ = 0;
  int wholeFrames_ = 0;
  int partlyLaidOutFrames_ = 0;
  std::int64_t lastPartialArea_ = 0;
};

}  // namespace engine::ui::testing
