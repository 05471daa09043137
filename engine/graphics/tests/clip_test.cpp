// Clipping under translation and device scale: every kind of drawing call, nothing outside the
// clip (snapped to whole device pixels), something inside it; and the save/restore balance.
#include <graphics/canvas.h>
#include "pixels.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine::gfx {
namespace {

using testing::alphaMap;
using testing::filledSurface;

// Runs tables of clips and drawing calls over surfaces filled with one known colour, so that a
// changed pixel shows where a call wrote. Clip cases go through scale, then translate, then
// clipRect, because a clip is mapped by the translation in force when it is set. The same clip
// table serves a 16 and a 64 pixel surface, so each test cuts the expected rectangles to its own
// bounds. The remaining tests compare a clipped stroke with a whole one, and check the transform,
// clip, opacity and save depth after nested saves, restores and a reset.
constexpr std::uint32_t kSentinel = 0xFF123456u;

struct ClipCase {
  const char* name;
  float scale;
  Point translation;
  Rect clip;            // logical
  Rect expectedDevice;  // whole device pixels, before meeting the surface's bounds
};

// The last case is empty only after rounding: 3 and 3.4 both go to 3.
const ClipCase kClipCases[] = {
    {"identity", 1, {0, 0}, {2, 3, 5, 4}, {2, 3, 5, 4}},
    {"scale 2", 2, {0, 0}, {1, 1.5f, 2.5f, 2}, {2, 3, 5, 4}},
    // 1.5 → 2 and 6 → 6: edges round to the nearest pixel.
    {"scale 1.5", 1.5f, {0, 0}, {1, 1, 3, 3}, {2, 2, 4, 4}},
    {"scale 1.5 translated", 1.5f, {1, -1}, {0, 2, 3, 3}, {2, 2, 4, 4}},
    // x: (1 + 0.5) · 2 = 3 to (3.5 + 0.5) · 2 = 8; y: (1 + 0.25) · 2 = 2.5 → 3 to 6.5 → 7.
    {"scale 2 translated by fractions", 2, {0.5f, 0.25f}, {1, 1, 2.5f, 2}, {3, 3, 5, 4}},
    {"partly off the surface", 1, {-4, -4}, {2, 2, 10, 10}, {-2, -2, 10, 10}},
    {"beyond the surface", 1, {0, 0}, {10, 10, 30, 30}, {10, 10, 30, 30}},
    {"empty", 1, {0, 0}, {3, 3, 0.4f, 5}, {3, 3, 0, 5}},
};

// Each draws as much as it can: the whole surface or more.
const std::pair<const char*, std::function<void(Canvas&)>> kDrawings[] = {
    {"fillRect",
     [](Canvas& c) {
       // Half-transparent white still changes the sentinel: its red, 18, becomes 128 + 18 ·
       // 127/255, about 137.
       c.fillRect({-20, -20, 60, 60}, Color(0x80FFFFFFu));
     }},
    {"fillRoundedRect",
     [](Canvas& c) {
       c.fillRoundedRect({-3, -3, 30, 30}, 6, Color(0xFFFFFFFFu));
     }},
    {"strokeRoundedRect",
     [](Canvas& c) {
       c.strokeRoundedRect({-1, -1, 12, 12}, 2, 10, Color(0xFFFFFFFFu));
     }},
    {"fillCircle",
     [](Canvas& c) {
       // Even moved by (-4, -4) the centre is (1, 1), about 21 from the far corner (16, 16), so
       // radius 30 covers the surface.
       c.fillCircle({5, 5}, 30, Color(0xFFFFFFFFu));
     }},
    {"strokeCircle",
     [](Canvas& c) {
       c.strokeCircle({5, 5}, 6, 20, Color(0xFFFFFFFFu));
     }},
    {"drawLine",
     [](Canvas& c) {
       c.drawLine({-10, 5}, {30, 5}, 30, Color(0xFFFFFFFFu));
     }},
    {"drawShadow",
     [](Canvas& c) {
       c.drawShadow({-2, -2, 20, 20}, 4, 3, {1, 1}, Color(0xFF000000u));
     }},
    {"clear", [](Canvas& c) { c.clear(Color(0xFFFFFFFFu)); }},
    {"drawMask",
     [](Canvas& c) {
       // The mask is placed in device pixels, so it spans -5 to 35 whatever the scale and
       // translation. The view only points at the bytes, which must outlive the call.
       static const std::vector<std::uint8_t> mask(40 * 40, 200);
       c.drawMask({mask.data(), 40, 40, 40}, -5, -5, Color(0xFFFFFFFFu));
     }},
    {"drawImage",
     [](Canvas& c) {
       // The temporary image lives until the end of the full expression, so it outlasts the call.
       c.drawImage(filledSurface(3, 3, 0xFF00FF00u), {-10, -10, 40, 40});
     }},
};

TEST(CanvasClip, NothingIsDrawnOutsideTheClip) {
  for (const ClipCase& clip : kClipCases) {
    for (const auto& [name, draw] : kDrawings) {
      // A fresh surface for each pair, or pixels left by an earlier call would count as drawn by
      // this one.
      Surface surface = filledSurface(16, 16, kSentinel);
      Canvas canvas(surface, clip.scale);
      canvas.translate(clip.translation.x, clip.translation.y);
      canvas.clipRect(clip.clip);
      Rect expected = clip.expectedDevice.intersected({0, 0, 16, 16});
      ASSERT_EQ(canvas.deviceClip(), expected) << clip.name;
      draw(canvas);
      bool drewInside = false;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          // Pixel centres lie half a pixel from the whole-numbered clip edges, so no pixel falls
          // on a boundary.
          bool inside = expected.contains({x + 0.5f, y + 0.5f});
          if (inside) {
            drewInside |= surface.pixel(x, y) != kSentinel;
          } else {
            ASSERT_EQ(surface.pixel(x, y), kSentinel)
                << clip.name << ": " << name << " at " << x << "," << y << alphaMap(surface);
          }
        }
      }
      // Without this, a canvas that drew nothing at all would pass. Under an empty clip the flag
      // must stay false.
      EXPECT_EQ(drewInside, !expected.empty()) << clip.name << ": " << name;
    }
  }
}

// A stroke drawn within a clip gives there the pixels it gives drawn whole, wherever the clip
// lies: in its hole (where it draws nothing at all), across the hole's edge or corner, on the
// stroke itself.
TEST(CanvasClip, AStrokeWithinAClipDrawsThereWhatItDrawsWhole) {
  // The edges at 4.25, 3.5, 44.25 and 27.5 fall between pixel borders, so pixels the stroke covers
  // only in part are compared too.
  const Rect box{4.25f, 3.5f, 40, 24};
  // At alpha 0xC0 a pixel blended twice would differ from one blended once.
  const auto draw = [&](Canvas& c) { c.strokeRoundedRect(box, 6, 1.5f, Color(0xC0204080u)); };
  Surface whole = filledSurface(48, 32, kSentinel);
  Canvas wholeCanvas(whole, 1.f);
  draw(wholeCanvas);
  struct Case {
    const char* name;
    Rect clip;
    // Only true is checked; false makes no claim that something was drawn.
    bool drawsNothing;
  };
  // The middle clip's corner (8, 6) is about 4.2 from the centre (10.25, 9.5) of the box's corner
  // arc, less than 6 - 1.5 = 4.5, so the stroke cannot reach it.
  for (const Case& c : {Case{"a caret in the hole", {12, 10, 2, 12}, true}, Case{"the hole's middle", {8, 6, 30, 18}, true},
                        Case{"across the left edge", {3, 10, 4, 6}, false},
                        Case{"just inside the left edge", {6, 5, 2, 20}, false},
                        Case{"into a corner", {5, 4, 6, 6}, false}, Case{"the whole box", {0, 0, 48, 32}, false}}) {
    Surface part = filledSurface(48, 32, kSentinel);
    Canvas canvas(part, 1.f);
    canvas.clipRect(c.clip);
    draw(canvas);
    const Rect device = canvas.deviceClip();
    bool drew = false;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 48; ++x) {
        // Outside the clip the two surfaces rightly differ: the whole one has the stroke there,
        // this one keeps the sentinel.
        if (!device.contains({x + 0.5f, y + 0.5f})) continue;
        drew |= part.pixel(x, y) != kSentinel;
        ASSERT_EQ(part.pixel(x, y), whole.pixel(x, y)) << c.name << " at " << x << "," << y;
      }
    }
    if (c.drawsNothing) {
      EXPECT_FALSE(drew) << c.name;
    }
  }
}

// On 64 pixels the "beyond the surface" clip, 10 to 40, keeps its full size; on 16 it is cut to 6
// × 6.
TEST(CanvasClip, DeviceClipIsTheSnappedRectangle) {
  for (const ClipCase& c : kClipCases) {
    Surface surface(64, 64);
    Canvas canvas(surface, c.scale);
    canvas.translate(c.translation.x, c.translation.y);
    canvas.clipRect(c.clip);
    Rect expected = c.expectedDevice.intersected({0, 0, 64, 64});
    EXPECT_EQ(canvas.deviceClip(), expected) << c.name;
  }
}

TEST(CanvasClip, ClipsIntersectAndRestore) {
  Surface surface = filledSurface(8, 8, 0);
  Canvas canvas(surface, 1.f);
  EXPECT_EQ(canvas.deviceClip(), (Rect{0, 0, 8, 8}));
  canvas.clipRect({1, 1, 5, 5});
  canvas.save();
  canvas.clipRect({3, 0, 8, 3});
  // x 3 to 11 meets 1 to 6 in 3 to 6, and y 0 to 3 meets 1 to 6 in 1 to 3.
  EXPECT_EQ(canvas.deviceClip(), (Rect{3, 1, 3, 2}));
  canvas.save();
  canvas.clipRect({7, 7, 1, 1});
  EXPECT_TRUE(canvas.deviceClip().empty());
  canvas.fillRect({0, 0, 8, 8}, Color(0xFFFFFFFFu));
  canvas.restore();
  // The restore dropped only the empty clip, so this fill paints x 3 to 5 and y 1 to 2. The loop
  // below expects just that, and would also find anything the previous fill had put elsewhere.
  canvas.fillRect({0, 0, 8, 8}, Color(0xFFFFFFFFu));
  canvas.restore();
  EXPECT_EQ(canvas.deviceClip(), (Rect{1, 1, 5, 5}));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      bool inside = x >= 3 && x < 6 && y >= 1 && y < 3;
      ASSERT_EQ(surface.pixel(x, y), inside ? 0xFFFFFFFFu : 0u) << x << "," << y << alphaMap(surface);
    }
  }
}

struct TranslationCase {
  float scale;
  Point translation;
  Rect rect;
  Rect expectedPixels;  // fully covered, and nothing else touched
};

TEST(CanvasTransform, TranslationAndScaleMapLogicalToDevicePixels) {
  // Every edge lands on a whole pixel, so each pixel is exactly white or untouched. In the third
  // case y runs from (-2 + 2) · 1.5 = 0 to (2 + 2) · 1.5 = 6.
  const TranslationCase cases[] = {
      {1, {2, 3}, {0, 0, 2, 2}, {2, 3, 2, 2}},
      {2, {1, 1}, {0, 0, 1, 1.5f}, {2, 2, 2, 3}},
      {1.5f, {0, 2}, {2, -2, 2, 4}, {3, 0, 3, 6}},
      {2, {-1, 0.5f}, {2, 1, 1, 1}, {2, 3, 2, 2}},
  };
  for (const TranslationCase& c : cases) {
    Surface surface = filledSurface(8, 8, 0);
    Canvas canvas(surface, c.scale);
    canvas.translate(c.translation.x, c.translation.y);
    EXPECT_EQ(canvas.mapToDevice(c.rect), c.expectedPixels);
    canvas.fillRect(c.rect, Color(0xFFFFFFFFu));
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        bool inside = c.expectedPixels.contains({x + 0.5f, y + 0.5f});
        ASSERT_EQ(surface.pixel(x, y), inside ? 0xFFFFFFFFu : 0u) << x << "," << y << alphaMap(surface);
      }
    }
  }
}

TEST(CanvasState, SavesAndRestoresBalanceAndRestoreEverything) {
  Surface surface(8, 8);
  Canvas canvas(surface, 2.f);
  EXPECT_EQ(canvas.unbalancedSaves(), 0);
  canvas.translate(1, 1);
  canvas.save();
  canvas.translate(2, 0);
  canvas.clipRect({0, 0, 1, 1});
  canvas.setOpacity(0.5f);
  canvas.save();
  // Two saves with no change between them must still count as two levels and need two restores.
  canvas.save();
  EXPECT_EQ(canvas.unbalancedSaves(), 3);
  canvas.translate(5, 5);
  canvas.restore();
  canvas.restore();
  EXPECT_EQ(canvas.unbalancedSaves(), 1);
  // Translations add up before scaling: (1 + 2) · 2 = 6 and 1 · 2 = 2. The later (5, 5) is gone
  // with its restore.
  EXPECT_EQ(canvas.mapToDevice(Point{0, 0}), (Point{6, 2}));
  EXPECT_EQ(canvas.deviceClip(), (Rect{6, 2, 2, 2}));
  EXPECT_FLOAT_EQ(canvas.opacity(), 0.5f);
  canvas.restore();
  EXPECT_EQ(canvas.unbalancedSaves(), 0);
  // The first translation was made before any save, so it outlives the last restore: 1 · 2 = 2.
  EXPECT_EQ(canvas.mapToDevice(Point{0, 0}), (Point{2, 2}));
  EXPECT_EQ(canvas.deviceClip(), (Rect{0, 0, 8, 8}));
  EXPECT_FLOAT_EQ(canvas.opacity(), 1.f);
  // One restore too many leaves the state as it is.
  canvas.restore();
  EXPECT_EQ(canvas.unbalancedSaves(), 0);
  EXPECT_EQ(canvas.mapToDevice(Point{0, 0}), (Point{2, 2}));
}

TEST(CanvasState, ResetStartsAFrameOnAResizedSurface) {
  Surface surface(8, 8);
  Canvas canvas(surface, 1.f);
  canvas.save();
  canvas.translate(3, 3);
  canvas.clipRect({0, 0, 2, 2});
  canvas.setOpacity(0.25f);
  surface.resize(12, 6);
  // Reset comes after the resize so that the clip takes the new 12 × 6 bounds; the save left open
  // above must be dropped as well.
  canvas.reset(2.f);
  EXPECT_EQ(canvas.unbalancedSaves(), 0);
  EXPECT_EQ(canvas.deviceScale(), 2.f);
  EXPECT_EQ(canvas.deviceClip(), (Rect{0, 0, 12, 6}));
  // Had the old translation stayed, this would be (1 + 3) · 2 = 8.
  EXPECT_EQ(canvas.mapToDevice(Point{1, 1}), (Point{2, 2}));
  EXPECT_FLOAT_EQ(canvas.opacity(), 1.f);
}

}  // namespace
}  // namespace engine::gfx
