// Glyph masks and images: placement in device pixels, the clip, opacity, and nearest sampling.
#include <graphics/canvas.h>
#include "pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace engine::gfx {
namespace {

using testing::alphaMap;
using testing::filledSurface;

TEST(CanvasMask, BlendsItsCoverageOnlyWithinTheClip) {
  struct Case {
    const char* name;
    int x, y;   // mask position
    Rect clip;  // logical, scale 1
    Point translation;
  };
  const Case cases[] = {
      {"inside", 1, 1, {0, 0, 8, 8}, {0, 0}},
      {"clipped", 1, 1, {2, 2, 4, 4}, {0, 0}},
      {"off the top left", -3, -2, {0, 0, 8, 8}, {0, 0}},
      {"off the bottom right", 5, 6, {1, 1, 8, 8}, {0, 0}},
      // The position is in device pixels already: translation moves the clip, not the mask.
      {"translated clip", 1, 1, {0, 0, 4, 4}, {3, 2}},
  };
  // A 6 × 5 mask in a buffer 9 bytes wide: coverage 40·(column + 1), the padding all 255.
  std::vector<std::uint8_t> buffer(9 * 5, 255);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) buffer[y * 9 + x] = static_cast<std::uint8_t>(40 * (x + 1));
  }
  const AlphaMaskView mask{buffer.data(), 6, 5, 9};
  for (const Case& c : cases) {
    Surface surface = filledSurface(8, 8, 0xFFFFFFFFu);
    Canvas canvas(surface, 1.f);
    canvas.translate(c.translation.x, c.translation.y);
    canvas.clipRect(c.clip);
    Rect clip = canvas.deviceClip();
    canvas.translate(10, 10);
    canvas.drawMask(mask, c.x, c.y, Color(0xFF000000u));
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        int mx = x - c.x, my = y - c.y;
        bool covered = mx >= 0 && mx < 6 && my >= 0 && my < 5 && clip.contains({x + 0.5f, y + 0.5f});
        // Black at coverage a over white leaves 255 − a in each colour channel.
        std::uint32_t grey = covered ? 255 - 40 * (mx + 1) : 255;
        ASSERT_EQ(surface.pixel(x, y), 0xFF000000u | grey * 0x010101u) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST(CanvasMask, OpacityScalesTheMask) {
  std::uint8_t full[4] = {255, 255, 255, 255};
  Surface surface = filledSurface(2, 2, 0);
  Canvas canvas(surface, 1.f);
  canvas.setOpacity(0.5f);
  canvas.drawMask({full, 2, 2, 2}, 0, 0, Color(0xFFFFFFFFu));
  EXPECT_EQ(surface.pixel(1, 1), 0x80808080u);
}

Surface fourColours() {
  Surface image(2, 2);
  image.row(0)[0] = 0xFFFF0000u;
  image.row(0)[1] = 0xFF00FF00u;
  image.row(1)[0] = 0xFF0000FFu;
  image.row(1)[1] = 0x80800000u;  // half red, premultiplied
  return image;
}

TEST(CanvasImage, ScalesByNearestSampleUnderTranslationAndScale) {
  struct Case {
    float scale;
    Point translation;
    Rect destination;
  };
  // Each puts the image on device pixels [2, 10) × [1, 9): 4 × 4 blocks.
  const Case cases[] = {{1, {0, 0}, {2, 1, 8, 8}},
                        {2, {0, 0}, {1, 0.5f, 4, 4}},
                        {2, {0.5f, 0.5f}, {0.5f, 0, 4, 4}},
                        {1.5f, {0, 0}, {4.f / 3, 2.f / 3, 16.f / 3, 16.f / 3}}};
  const Surface image = fourColours();
  for (const Case& c : cases) {
    Surface surface = filledSurface(12, 10, 0xFF000000u);
    Canvas canvas(surface, c.scale);
    canvas.translate(c.translation.x, c.translation.y);
    canvas.drawImage(image, c.destination);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 12; ++x) {
        std::uint32_t expected = 0xFF000000u;
        if (x >= 2 && x < 10 && y >= 1 && y < 9) {
          std::uint32_t src = image.pixel((x - 2) / 4, (y - 1) / 4);
          expected = src == 0x80800000u ? 0xFF800000u : src;  // half red over black
        }
        ASSERT_EQ(surface.pixel(x, y), expected) << "scale " << c.scale << " at " << x << "," << y;
      }
    }
  }
}

TEST(CanvasImage, FollowsTheClipAndTheOpacity) {
  const Surface image = fourColours();
  Surface surface = filledSurface(8, 8, 0);
  Canvas canvas(surface, 1.f);
  canvas.clipRect({0, 0, 3, 8});
  canvas.setOpacity(0.5f);
  canvas.drawImage(image, {0, 0, 8, 8});
  EXPECT_EQ(surface.pixel(0, 0), 0x80800000u);  // opaque red at half opacity
  EXPECT_EQ(surface.pixel(2, 0), 0x80800000u);
  EXPECT_EQ(surface.pixel(3, 0), 0u);
  EXPECT_EQ(surface.pixel(0, 4), 0x80000080u);
  EXPECT_EQ(surface.pixel(7, 7), 0u) << alphaMap(surface);
}

}  // namespace
}  // namespace engine::gfx
