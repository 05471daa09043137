// Shadows: the falloff's shape (symmetric, monotonic, half alpha on a long edge, gone at
// 2 × blur), agreement with a Gaussian blur of the rounded rectangle computed here by direct
// integration, and independence from how logical and device pixels are split.
#include <graphics/canvas.h>
#include "pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace engine::gfx {
namespace {

using testing::alphaMap;
using testing::alphaOf;
using testing::filledSurface;

const Color kBlack(0xFF000000u);

int alphaAt(const Surface& s, int x, int y) { return static_cast<int>(alphaOf(s.pixel(x, y))); }

// Distance from a pixel centre to a rounded rectangle (0 inside).
double distanceOutside(int x, int y, Rect r, double radius) {
  double px = x + 0.5, py = y + 0.5;
  double qx = std::fabs(px - (r.x + r.width / 2)) - (r.width / 2 - radius);
  double qy = std::fabs(py - (r.y + r.height / 2)) - (r.height / 2 - radius);
  return std::max(std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) - radius, 0.0);
}

struct FalloffCase {
  const char* name;
  Rect rect;
  float radius, blur;
};

class ShadowFalloff : public ::testing::TestWithParam<FalloffCase> {};

TEST_P(ShadowFalloff, IsSymmetricMonotonicAndGoneAtTwiceTheBlur) {
  const FalloffCase& c = GetParam();
  Surface surface = filledSurface(64, 64, 0);
  Canvas(surface, 1.f).drawShadow(c.rect, c.radius, c.blur, {0, 0}, kBlack);
  // The rectangles are centred on the surface's middle, so pixel x mirrors pixel 63 − x.
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(surface.pixel(x, y), surface.pixel(63 - x, y)) << c.name << " " << x << "," << y;
      ASSERT_EQ(surface.pixel(x, y), surface.pixel(x, 63 - y)) << c.name << " " << x << "," << y;
      if (distanceOutside(x, y, c.rect, c.radius) >= 2 * c.blur) {
        ASSERT_LE(alphaAt(surface, x, y), 0) << c.name << " " << x << "," << y << alphaMap(surface);
      }
    }
  }
  // Away from the middle along the row, the column and the diagonal, it never grows.
  for (int i = 32; i < 63; ++i) {
    ASSERT_GE(alphaAt(surface, i, 32), alphaAt(surface, i + 1, 32)) << c.name << " row at " << i;
    ASSERT_GE(alphaAt(surface, 32, i), alphaAt(surface, 32, i + 1)) << c.name << " column at " << i;
    ASSERT_GE(alphaAt(surface, i, i), alphaAt(surface, i + 1, i + 1)) << c.name << " diagonal at " << i;
  }
  EXPECT_GT(alphaAt(surface, 32, 32), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Canvas, ShadowFalloff,
                         ::testing::Values(FalloffCase{"sharp", {20, 24, 24, 16}, 0, 4},
                                           FalloffCase{"rounded", {16, 16, 32, 32}, 8, 6},
                                           FalloffCase{"pill", {12, 26, 40, 12}, 6, 3},
                                           FalloffCase{"small blur, large radius", {8, 8, 48, 48}, 24, 0.5f},
                                           FalloffCase{"blur wider than the box", {28, 28, 8, 8}, 2, 10},
                                           FalloffCase{"tall, corners apart", {22, 3, 20, 58}, 6, 3}),
                         [](const ::testing::TestParamInfo<FalloffCase>& info) { return std::to_string(info.index); });

TEST(CanvasShadow, AlongALongEdgeFollowsTheGaussianWithSigmaHalfTheBlur) {
  // An edge at x = 32.5, on pixel 32's centre, with the shape reaching far beyond the surface
  // elsewhere: Φ(0) = ½ on the edge, Φ(−2) = 2.3 % one blur out, nothing two blurs out.
  Surface surface = filledSurface(64, 8, 0);
  Canvas(surface, 1.f).drawShadow({-200, -200, 232.5f, 408}, 0, 4, {0, 0}, kBlack);
  EXPECT_NEAR(alphaAt(surface, 32, 4), 128, 1);
  EXPECT_NEAR(alphaAt(surface, 36, 4), 6, 1);
  EXPECT_EQ(alphaAt(surface, 40, 4), 0);
  EXPECT_NEAR(alphaAt(surface, 28, 4), 255 - 6, 1);
  EXPECT_EQ(alphaAt(surface, 20, 4), 255);
}

// A blur so wide that the edge's profile does not fit the row buffers takes the tiled path.
TEST(CanvasShadow, AVeryWideBlurStillFollowsTheGaussian) {
  Surface surface = filledSurface(1400, 2, 0);
  Canvas(surface, 1.f).drawShadow({-5000, -5000, 5700.5f, 10000}, 0, 160, {0, 0}, kBlack);
  // σ = 80: the edge at x = 700.5, on pixel 700's centre.
  const int expected[] = {128, 41, 6, 0};  // Φ(0), Φ(−1), Φ(−2), Φ(−4)
  const int steps[] = {0, 80, 160, 320};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(alphaAt(surface, 700 + steps[i], 1), expected[i], 1) << steps[i];
    EXPECT_NEAR(alphaAt(surface, 700 - steps[i], 1), 255 - expected[i], 1) << steps[i];
  }
}

// The reference: the rounded rectangle cut into 1/16-pixel rows, each blurred across exactly
// with erf and weighted by the Gaussian down, with σ including the pixel's own area as the
// canvas does.
double referenceShadow(double px, double py, Rect r, double radius, double blur) {
  double sigma = std::sqrt(blur * blur / 4 + 1.0 / 12);
  double cx = r.x + r.width / 2, cy = r.y + r.height / 2, hw = r.width / 2, hh = r.height / 2;
  auto phi = [](double t) { return 0.5 * std::erfc(-t / std::numbers::sqrt2); };
  double sum = 0;
  const int steps = 16 * static_cast<int>(std::ceil(r.height));
  const double dy = r.height / steps;
  for (int i = 0; i < steps; ++i) {
    double y = -hh + (i + 0.5) * dy;  // relative to the centre
    double over = std::fabs(y) - (hh - radius);
    double half = over > 0 ? hw - radius + std::sqrt(std::max(radius * radius - over * over, 0.0)) : hw;
    double across = phi((half - (px - cx)) / sigma) - phi((-half - (px - cx)) / sigma);
    double down =
        std::exp(-(py - cy - y) * (py - cy - y) / (2 * sigma * sigma)) / (sigma * std::sqrt(2 * std::numbers::pi));
    sum += across * down * dy;
  }
  return sum;
}

TEST(CanvasShadow, MatchesADirectGaussianBlurOfTheRoundedRectangle) {
  struct Case {
    Rect rect;
    float radius, blur;
  };
  for (Case c : {Case{{14, 14, 20, 20}, 6, 6}, Case{{10.3f, 16.7f, 27.2f, 14}, 7, 3}, Case{{20, 20, 8, 8}, 4, 8},
                 Case{{12, 12, 24, 24}, 12, 2}, Case{{8, 8, 32, 32}, 16, 0.8f}, Case{{12.5f, 3, 22, 42}, 5, 2.5f}}) {
    Surface surface = filledSurface(48, 48, 0);
    Canvas(surface, 1.f).drawShadow(c.rect, c.radius, c.blur, {0, 0}, kBlack);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 48; ++x) {
        double expected = 255 * referenceShadow(x + 0.5, y + 0.5, c.rect, c.radius, c.blur);
        ASSERT_NEAR(alphaAt(surface, x, y), expected, 2.0)
            << "radius " << c.radius << " blur " << c.blur << " at " << x << "," << y << alphaMap(surface);
      }
    }
  }
}

TEST(CanvasShadow, IsTheSameInDevicePixelsWhateverTheScale) {
  Surface atOne = filledSurface(48, 48, 0), atTwo = filledSurface(48, 48, 0), atOneAndAHalf = filledSurface(48, 48, 0);
  Canvas(atOne, 1.f).drawShadow({12, 10, 24, 18}, 6, 6, {0, 4}, Color(0x80000000u));
  Canvas(atTwo, 2.f).drawShadow({6, 5, 12, 9}, 3, 3, {0, 2}, Color(0x80000000u));
  Canvas(atOneAndAHalf, 1.5f).drawShadow({8, 20.f / 3, 16, 12}, 4, 4, {0, 8.f / 3}, Color(0x80000000u));
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      ASSERT_EQ(atOne.pixel(x, y), atTwo.pixel(x, y)) << x << "," << y;
      ASSERT_NEAR(alphaAt(atOne, x, y), alphaAt(atOneAndAHalf, x, y), 1) << x << "," << y;
    }
  }
}

TEST(CanvasShadow, RoundedCornersCastLessShadowThanSharpOnes) {
  Surface sharp = filledSurface(48, 48, 0), rounded = filledSurface(48, 48, 0);
  Canvas(sharp, 1.f).drawShadow({8, 8, 32, 32}, 0, 4, {0, 0}, kBlack);
  Canvas(rounded, 1.f).drawShadow({8, 8, 32, 32}, 10, 4, {0, 0}, kBlack);
  EXPECT_LT(alphaAt(rounded, 9, 9) + 60, alphaAt(sharp, 9, 9));
  EXPECT_EQ(alphaAt(rounded, 24, 8), alphaAt(sharp, 24, 8));
  EXPECT_EQ(alphaAt(rounded, 24, 24), 255);
}

TEST(CanvasShadow, OffsetMovesItAndOpacityScalesIt) {
  Surface plain = filledSurface(32, 32, 0), moved = filledSurface(32, 32, 0);
  Canvas(plain, 1.f).drawShadow({8, 8, 12, 12}, 3, 2, {0, 0}, kBlack);
  Canvas movedCanvas(moved, 1.f);
  movedCanvas.setOpacity(0.5f);
  movedCanvas.drawShadow({8, 8, 12, 12}, 3, 2, {3, 2}, kBlack);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 29; ++x) {
      ASSERT_NEAR(alphaAt(moved, x + 3, y + 2), alphaAt(plain, x, y) / 2.0, 1) << x << "," << y;
    }
  }
}

// Skipping what an opaque caster covers must not change the finished frame, whatever the scale,
// offset, clip or form of shadow (separable or by distance); and beneath it nothing is painted.
TEST(CanvasShadow, AnOpaqueCasterDrawnNextLeavesTheSameFrame) {
  struct Case {
    float scale;
    Rect rect;
    float radius, blur;
    Point offset;
    Rect clip;
  };
  const Case cases[] = {
      {1, {10, 10, 28, 20}, 6, 4, {0, 2}, {0, 0, 48, 48}},
      {1.5f, {6.3f, 7.1f, 18, 14}, 4, 3, {1, 1}, {0, 0, 48, 48}},
      {2, {4, 4, 14, 12}, 7, 0.2f, {0, 0}, {0, 0, 24, 24}},
      {1, {8, 8, 30, 30}, 15, 0.4f, {0, 3}, {0, 0, 48, 48}},
      {1, {12, 12, 24, 16}, 2, 10, {-2, 4}, {14, 5, 20, 30}},
      {1.25f, {5, 5, 30, 4}, 2, 3, {0, 1}, {0, 0, 48, 48}},
  };
  for (const Case& c : cases) {
    Surface full = filledSurface(48, 48, 0xFFE0E4F0u), skipped = filledSurface(48, 48, 0xFFE0E4F0u);
    for (auto [surface, caster] :
         {std::pair{&full, ShadowCaster::Any}, std::pair{&skipped, ShadowCaster::OpaqueDrawnNext}}) {
      Canvas canvas(*surface, c.scale);
      canvas.clipRect(c.clip);
      canvas.drawShadow(c.rect, c.radius, c.blur, c.offset, Color(0x50000000u), caster);
      canvas.fillRoundedRect(c.rect, c.radius, Color(0xFFFFFFFFu));
    }
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 48; ++x)
        ASSERT_EQ(full.pixel(x, y), skipped.pixel(x, y)) << "scale " << c.scale << " at " << x << "," << y;
    }
    Surface alone = filledSurface(48, 48, 0xFFE0E4F0u);
    Canvas canvas(alone, c.scale);
    canvas.drawShadow(c.rect, c.radius, c.blur, c.offset, Color(0x50000000u), ShadowCaster::OpaqueDrawnNext);
    Rect device = canvas.mapToDevice(c.rect);
    EXPECT_EQ(
        alone.pixel(static_cast<int>(device.x + device.width / 2), static_cast<int>(device.y + device.height / 2)),
        0xFFE0E4F0u);
  }
}

// A canvas keeps the coverage of small shadows to draw them again. What it draws from what it
// kept must be what a fresh canvas draws; a shadow only like a kept one (moved by a fraction of
// a pixel, blurred, sized or rounded otherwise) must not be drawn from it; one first drawn only
// in part is finished when drawn whole; and one drawn again after others took its place is
// worked out again.
TEST(CanvasShadow, DrawnAgainFromWhatTheCanvasKeptItIsWhatAFreshCanvasDraws) {
  struct Shadow {
    Rect rect;
    float radius, blur;
  };
  const Shadow first{{10, 12, 40, 16}, 8, 3};
  auto draw = [](Canvas& canvas, const Shadow& s) {
    canvas.drawShadow(s.rect, s.radius, s.blur, {0, 1}, Color(0x80000000u));
  };
  std::vector<Shadow> others;
  for (int i = 0; i < ShadowMaskCache::kEntries; ++i) others.push_back({{10, 12, 30.f + i, 16}, 8, 3});
  const struct {
    const char* name;
    std::vector<Shadow> before;
    Shadow shadow;
    Rect clipBefore = {0, 0, 100, 72};
  } cases[] = {
      {"the same", {first}, first},
      {"moved by whole device pixels", {first}, {{12, 14, 40, 16}, 8, 3}},
      {"moved by a fraction of a pixel", {first}, {{10.25f, 12.5f, 40, 16}, 8, 3}},
      {"blurred otherwise", {first}, {{10, 12, 40, 16}, 8, 4}},
      {"wider", {first}, {{10, 12, 41, 16}, 8, 3}},
      {"rounded otherwise", {first}, {{10, 12, 40, 16}, 7, 3}},
      {"first drawn in a band across it", {first}, first, {0, 14, 100, 5}},
      {"after as many others as are kept",
       [&] {
         std::vector<Shadow> v{first};
         v.insert(v.end(), others.begin(), others.end());
         return v;
       }(),
       first},
  };
  for (const auto& c : cases) {
    Surface kept = filledSurface(100, 72, 0), fresh = filledSurface(100, 72, 0);
    Canvas keeping(kept, 1.5f);
    keeping.save();
    keeping.clipRect(c.clipBefore);
    for (const Shadow& s : c.before) draw(keeping, s);
    keeping.restore();
    keeping.clear(Color(0));
    draw(keeping, c.shadow);
    Canvas freshCanvas(fresh, 1.5f);
    draw(freshCanvas, c.shadow);
    for (int y = 0; y < 72; ++y) {
      for (int x = 0; x < 100; ++x) ASSERT_EQ(kept.pixel(x, y), fresh.pixel(x, y)) << c.name << " at " << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace engine::gfx
