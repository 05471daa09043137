// Anti-aliased coverage of shapes on tiny surfaces: exact values where the edge is straight
// (the pixel area), agreement with a supersampled area along arcs, exact emptiness outside and
// fullness inside.
#include <graphics/canvas.h>
#include "pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace engine::gfx {
namespace {

using testing::alphaMap;
using testing::alphaOf;
using testing::filledSurface;
using testing::supersampledCoverage;
using testing::white;

// Opaque white drawn on a surface cleared to 0 leaves each pixel's alpha equal to its coverage, so
// the expected values can be read as areas.
const Color kWhite(0xFFFFFFFFu);

// `alpha` is the covered area times 255, rounded: half a pixel is 127.5 and becomes 128, a quarter
// is 63.75 and becomes 64.
struct PixelCase {
  int x, y;
  std::uint32_t alpha;
};

// `rect` is in logical units and is multiplied by `scale`, while `pixels` are device pixels. Give
// four entries in every case: a missing one is filled with zeros and silently checks that pixel
// 0,0 is empty.
struct EdgeCase {
  const char* name;
  float scale;
  Rect rect;
  PixelCase pixels[4];
};

class RectEdgeCoverage : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(RectEdgeCoverage, IsThePixelAreaCovered) {
  const EdgeCase& c = GetParam();
  Surface surface = filledSurface(8, 8, 0);
  Canvas(surface, c.scale).fillRect(c.rect, kWhite);
  for (const PixelCase& p : c.pixels) {
    EXPECT_EQ(surface.pixel(p.x, p.y), white(p.alpha)) << c.name << " pixel " << p.x << "," << p.y << alphaMap(surface);
  }
}

// With scale 1.5, the rectangle {1, 1, 2, 2} runs from 1.5 to 4.5 on both axes: pixel 1,1 is a
// quarter covered (64), 2,2 is full and 4,3 is cut in half by the right edge (128). The tests are
// named by index because GoogleTest allows no spaces in a parameter name; the readable name
// appears in the failure message instead.
INSTANTIATE_TEST_SUITE_P(
    Canvas, RectEdgeCoverage,
    ::testing::Values(
        EdgeCase{"right edge at 2.5", 1, {0, 0, 2.5f, 8}, {{1, 4, 255}, {2, 4, 128}, {3, 4, 0}, {7, 7, 0}}},
        EdgeCase{"bottom edge at 5.25", 1, {0, 0, 8, 5.25f}, {{4, 4, 255}, {4, 5, 64}, {4, 6, 0}, {0, 5, 64}}},
        // Corners get the product: a quarter of the pixel.
        EdgeCase{"half-pixel square", 1, {1.5f, 1.5f, 5, 5}, {{1, 1, 64}, {1, 3, 128}, {3, 3, 255}, {6, 6, 64}}},
        EdgeCase{"thinner than a pixel", 1, {2.25f, 0, 0.5f, 8}, {{2, 0, 128}, {1, 0, 0}, {3, 0, 0}, {2, 7, 128}}},
        EdgeCase{"inside one pixel", 1, {3.25f, 3.25f, 0.5f, 0.5f}, {{3, 3, 64}, {2, 3, 0}, {3, 4, 0}, {4, 4, 0}}},
        EdgeCase{"scale 2", 2, {1, 1, 1.25f, 2}, {{1, 2, 0}, {2, 2, 255}, {4, 2, 128}, {5, 2, 0}}},
        EdgeCase{"scale 1.5", 1.5f, {1, 1, 2, 2}, {{1, 1, 64}, {2, 2, 255}, {4, 3, 128}, {5, 5, 0}}},
        EdgeCase{"whole pixels", 1, {2, 2, 3, 3}, {{2, 2, 255}, {4, 4, 255}, {1, 2, 0}, {5, 4, 0}}}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::to_string(info.index); });

// A shape is good when every pixel is within `tolerance` (0..255) of its supersampled area, and
// exact where the area is exactly 0 or 1.
void expectMatchesArea(const Surface& surface, const std::function<bool(double, double)>& inside, int tolerance,
                       const char* what) {
  // The ASSERT macros return from this helper only, at the first bad pixel; the calling test goes
  // on with its next case.
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      double area = supersampledCoverage(x, y, inside);
      // The cast to int matters for the difference below: with unsigned values, an alpha under the
      // expected one would wrap round instead of giving a small negative number.
      int alpha = static_cast<int>(alphaOf(surface.pixel(x, y)));
      int expected = static_cast<int>(std::lround(area * 255));
      // The area is compared without any margin, so a pixel takes the strict branch only when its
      // area comes out as exactly 0 or 1. An area of 0.5 expects 128 and may differ by
      // `tolerance`.
      if (area == 0 || area == 1) {
        ASSERT_EQ(alpha, expected) << what << " pixel " << x << "," << y << alphaMap(surface);
      } else {
        ASSERT_LE(std::abs(alpha - expected), tolerance) << what << " pixel " << x << "," << y << alphaMap(surface);
      }
    }
  }
}

TEST(CanvasShapes, RoundedRectCornersFollowTheArc) {
  Surface surface = filledSurface(16, 16, 0);
  Canvas(surface, 1.f).fillRoundedRect({0, 0, 16, 16}, 6, kWhite);
  // The corner pixel lies outside the arc; along the diagonal, one pixel is cut by it.
  for (auto [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}}) EXPECT_EQ(surface.pixel(x, y), 0u) << x << "," << y;
  // The corner arc has its centre at 6,6. Pixel 1,1 reaches from 7.07 away at its outer corner to
  // 5.66 at its inner one, so the radius of 6 passes through it. The nearest point of pixel 0,0 is
  // already 7.07 away.
  std::uint32_t onArc = alphaOf(surface.pixel(1, 1));
  EXPECT_GT(onArc, 0u);
  EXPECT_LT(onArc, 255u);
  EXPECT_EQ(alphaOf(surface.pixel(8, 0)), 255u);
  EXPECT_EQ(alphaOf(surface.pixel(0, 8)), 255u);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Mirroring left to right, top to bottom and across the diagonal together give all the
      // symmetries of a square. The comparison is exact, so the four corners must round alike.
      ASSERT_EQ(surface.pixel(x, y), surface.pixel(15 - x, y));
      ASSERT_EQ(surface.pixel(x, y), surface.pixel(x, 15 - y));
      ASSERT_EQ(surface.pixel(x, y), surface.pixel(y, x));
    }
  }
  expectMatchesArea(
      surface, [](double x, double y) { return testing::insideRoundedRect(x, y, 0, 0, 16, 16, 6); }, 10,
      "rounded rect");
}

// The shorter side is 6, so a radius of 100 has to give the same pixels as 3.
TEST(CanvasShapes, RadiusIsLimitedToHalfTheShorterSide) {
  Surface a = filledSurface(16, 8, 0), b = filledSurface(16, 8, 0);
  Canvas(a, 1.f).fillRoundedRect({1, 1, 14, 6}, 100, kWhite);
  Canvas(b, 1.f).fillRoundedRect({1, 1, 14, 6}, 3, kWhite);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
  }
}

TEST(CanvasShapes, CirclesAreSymmetricAndMatchTheirArea) {
  struct CircleCase {
    Point centre;
    float radius;
  };
  // The first two circles are centred on a corner shared by four pixels; the third has its centre
  // off the pixel grid, so its sides are cut differently.
  for (CircleCase c : {CircleCase{{8, 8}, 6}, CircleCase{{8, 8}, 2.3f}, CircleCase{{7.5f, 8.25f}, 5.5f}}) {
    Surface surface = filledSurface(16, 16, 0);
    Canvas(surface, 1.f).fillCircle(c.centre, c.radius, kWhite);
    expectMatchesArea(
        surface,
        [&](double x, double y) {
          return (x - c.centre.x) * (x - c.centre.x) + (y - c.centre.y) * (y - c.centre.y) <= c.radius * c.radius;
        },
        11, "circle");
  }
  Surface surface = filledSurface(16, 16, 0);
  Canvas(surface, 1.f).fillCircle({8, 8}, 6, kWhite);
  for (int y = 0; y < 16; ++y) {
    // Compares each pixel with the one a quarter turn away, for example 2,5 with 5,13. This holds
    // only because the centre 8,8 is the middle of the 16 by 16 surface.
    for (int x = 0; x < 16; ++x) ASSERT_EQ(surface.pixel(x, y), surface.pixel(y, 15 - x)) << x << "," << y;
  }
}

TEST(CanvasShapes, StrokesAreCentredOnTheOutline) {
  Surface sharp = filledSurface(16, 16, 0);
  // The outline runs from 2.5 to 13.5 and the stroke reaches 0.5 to each side, so it fills exactly
  // the pixel rows and columns 2 and 13.
  Canvas(sharp, 1.f).strokeRoundedRect({2.5f, 2.5f, 11, 11}, 0, 1, kWhite);
  for (int i = 2; i <= 13; ++i) {
    // The loop includes the corner pixel 2,2, so a stroke of radius 0 must keep square outer
    // corners and not round them by half its width.
    EXPECT_EQ(alphaOf(sharp.pixel(i, 2)), 255u) << i << alphaMap(sharp);
    EXPECT_EQ(alphaOf(sharp.pixel(2, i)), 255u) << i;
    EXPECT_EQ(alphaOf(sharp.pixel(i, 13)), 255u) << i;
    EXPECT_EQ(alphaOf(sharp.pixel(i, 1)), 0u) << i;
    // Row 3 is inside the top edge, so only the two vertical sides, at 2 and 13, cross it.
    EXPECT_EQ(alphaOf(sharp.pixel(i, 3)), i == 2 || i == 13 ? 255u : 0u) << i;
  }
  EXPECT_EQ(sharp.pixel(8, 8), 0u);

  struct StrokeCase {
    Rect rect;
    float radius, width;
  };
  // In the last case the width of 8 is more than the side of 6, so the stroke closes over the
  // middle and the expected shape is a solid rounded square from 1 to 15.
  for (StrokeCase c : {StrokeCase{{2, 2, 12, 12}, 4, 2}, StrokeCase{{3.3f, 2.6f, 9.4f, 10.1f}, 3, 1.5f},
                       StrokeCase{{4, 4, 8, 8}, 2, 0.5f}, StrokeCase{{5, 5, 6, 6}, 2, 8}}) {
    Surface surface = filledSurface(16, 16, 0);
    Canvas(surface, 1.f).strokeRoundedRect(c.rect, c.radius, c.width, kWhite);
    const double h = c.width / 2.0;
    expectMatchesArea(
        surface,
        [&](double x, double y) {
          // The outer radius grows by half the width and the inner one shrinks by it, which keeps
          // both arcs on the centre of the outline's own arc.
          bool inOuter = testing::insideRoundedRect(x, y, c.rect.x - h, c.rect.y - h, c.rect.width + 2 * h,
                                                    c.rect.height + 2 * h, c.radius + h);
          // The size checks come first, so no inner rectangle of negative size is tested when the
          // stroke has no hole.
          bool inInner = c.rect.width > 2 * h && c.rect.height > 2 * h &&
                         testing::insideRoundedRect(x, y, c.rect.x + h, c.rect.y + h, c.rect.width - 2 * h,
                                                    c.rect.height - 2 * h, std::max(0.0, c.radius - h));
          return inOuter && !inInner;
        },
        16, "stroked rounded rect");
  }
}

TEST(CanvasShapes, StrokedCircleIsARing) {
  Surface surface = filledSurface(16, 16, 0);
  Canvas(surface, 1.f).strokeCircle({8, 8}, 5, 2, kWhite);
  expectMatchesArea(
      surface,
      [](double x, double y) {
        // Radius 5 and width 2 give a ring from 4 to 6.
        double d = std::hypot(x - 8, y - 8);
        return d >= 4 && d <= 6;
      },
      12, "ring");
}

// `from` and `to` are the ends of the centre line; the width is shared equally between its two
// sides.
struct LineCase {
  const char* name;
  Point from, to;
  float width;
  PixelCase pixels[4];
};

class LineCoverage : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineCoverage, CoversItsRectangle) {
  const LineCase& c = GetParam();
  Surface surface = filledSurface(8, 8, 0);
  Canvas(surface, 1.f).drawLine(c.from, c.to, c.width, kWhite);
  for (const PixelCase& p : c.pixels) {
    EXPECT_EQ(surface.pixel(p.x, p.y), white(p.alpha)) << c.name << " pixel " << p.x << "," << p.y << alphaMap(surface);
  }
}

// A line at y = 3 of width 1 covers 2.5 to 3.5, half of rows 2 and 3, hence 128 in both. The ends
// are cut flat at the end points: a line ending at x = 5.5 half covers pixel 5 and adds no cap.
// The vertical case is drawn upwards, so the order of the points must not matter.
INSTANTIATE_TEST_SUITE_P(
    Canvas, LineCoverage,
    ::testing::Values(
        LineCase{"on pixel centres", {0, 2.5f}, {8, 2.5f}, 1, {{0, 2, 255}, {7, 2, 255}, {3, 1, 0}, {3, 3, 0}}},
        LineCase{"between rows", {0, 3}, {8, 3}, 1, {{0, 2, 128}, {5, 3, 128}, {5, 1, 0}, {5, 4, 0}}},
        LineCase{"vertical", {3.5f, 8}, {3.5f, 0}, 1, {{3, 0, 255}, {3, 7, 255}, {2, 4, 0}, {4, 4, 0}}},
        LineCase{"butt ends", {1, 4.5f}, {5.5f, 4.5f}, 1, {{0, 4, 0}, {1, 4, 255}, {4, 4, 255}, {5, 4, 128}}},
        LineCase{"wide", {0, 4}, {8, 4}, 3, {{2, 2, 128}, {2, 3, 255}, {2, 4, 255}, {2, 5, 128}}},
        LineCase{"hairline", {0, 4.5f}, {8, 4.5f}, 0.25f, {{2, 4, 64}, {2, 3, 0}, {2, 5, 0}, {7, 4, 64}}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::to_string(info.index); });

TEST(CanvasShapes, DiagonalLinesAreSymmetricAndStayNearTheirRectangle) {
  Surface surface = filledSurface(16, 16, 0);
  Canvas(surface, 1.f).drawLine({2, 2}, {14, 14}, 2, kWhite);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(surface.pixel(x, y), surface.pixel(y, x)) << x << "," << y;
      // Mirrors across the other diagonal, which swaps the two ends of the line. It holds because
      // the middle of the line is 8,8, the middle of the surface.
      ASSERT_EQ(surface.pixel(x, y), surface.pixel(15 - y, 15 - x)) << x << "," << y;
    }
  }
  // Along the line the pixels are full; across it, those whose centre is more than
  // half the width plus a pixel's half-diagonal away are empty.
  EXPECT_EQ(alphaOf(surface.pixel(8, 8)), 255u);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Pixel centres are at x + 0.5 and y + 0.5, but the halves cancel in the difference. The
      // limit is about 1.71: pixels two columns off the diagonal (1.41) may still be touched,
      // those three off (2.12) must be empty.
      double across = std::fabs((x - y) / std::sqrt(2.0));
      if (across > 1 + std::sqrt(0.5)) {
        ASSERT_EQ(surface.pixel(x, y), 0u) << x << "," << y << alphaMap(surface);
      }
    }
  }
  expectMatchesArea(
      surface,
      [](double x, double y) {
        // Turns the point into a distance along the line from 2,2 and a distance across it; the
        // line is 12 times the square root of 2 long.
        double along = (x - 2 + y - 2) / std::sqrt(2.0), across = (y - x) / std::sqrt(2.0);
        return along >= 0 && along <= 12 * std::sqrt(2.0) && std::fabs(across) <= 1;
      },
      12, "diagonal line");
}

// All calls draw on one surface that is checked once at the end, so a failure shows the stray
// pixels but not which call drew them.
TEST(CanvasShapes, DegenerateShapesDrawNothing) {
  Surface surface = filledSurface(8, 8, 0);
  Canvas canvas(surface, 1.f);
  canvas.fillRect({2, 2, 0, 4}, kWhite);
  canvas.fillRect({2, 2, -3, 4}, kWhite);
  canvas.fillRoundedRect({2, 2, 4, 4}, 2, Color(0x00FFFFFFu));
  canvas.fillCircle({4, 4}, 0, kWhite);
  canvas.strokeRoundedRect({2, 2, 4, 4}, 1, 0, kWhite);
  // Both ends are the same point, so the line has no direction to build its width across.
  canvas.drawLine({3, 3}, {3, 3}, 2, kWhite);
  canvas.drawLine({1, 1}, {6, 6}, 0, kWhite);
  // NaN compares false with everything, so a check for a size of zero or less does not catch it.
  canvas.fillRect({NAN, 2, 4, 4}, kWhite);
  canvas.drawShadow({2, 2, 4, 4}, 1, 2, {0, 0}, Color(0x00000000u));
  canvas.drawLine({INFINITY, 0}, {4, 4}, 1, kWhite);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) ASSERT_EQ(surface.pixel(x, y), 0u) << x << "," << y << alphaMap(surface);
  }
}

// Coordinates far beyond the surface must neither crash nor write outside it (ASan watches).
TEST(CanvasShapes, HugeCoordinatesStayWithinTheSurface) {
  Surface surface = filledSurface(8, 8, 0);
  Canvas canvas(surface, 1.f);
  // The far edge is at 2e30, well outside the range of int, and converting such a float to int is
  // undefined in C++. Coordinates have to be limited to the surface before they become pixel
  // indices.
  canvas.fillRect({-1e30f, -1e30f, 3e30f, 3e30f}, kWhite);
  canvas.fillRoundedRect({-1e9f, 2, 2e9f, 3}, 1e9f, kWhite);
  canvas.strokeCircle({4, 4}, 1e20f, 3, kWhite);
  canvas.drawLine({-1e20f, -1e20f}, {1e20f, 1e20f}, 2, kWhite);
  canvas.drawShadow({-1e20f, 3, 2e20f, 2}, 1, 4, {0, 0}, kWhite);
  canvas.drawShadow({2, 2, 4, 4}, 1, 1e20f, {0, 0}, kWhite);
  canvas.drawImage(filledSurface(2, 2, 0xFFFFFFFFu), {-1e20f, -1e20f, 2e20f, 2e20f});
  std::uint8_t mask[4] = {255, 255, 255, 255};
  // Adding the mask's size to this position would overflow int.
  canvas.drawMask({mask, 2, 2, 2}, 2147483647, 2147483647, kWhite);
  // Written as a subtraction because 2147483648 does not fit in an int literal; the value is the
  // smallest int.
  canvas.drawMask({mask, 2, 2, 2}, -2147483647 - 1, 0, kWhite);
  // The first rectangle already covers the whole surface, and the later white shapes leave it
  // white.
  EXPECT_EQ(surface.pixel(4, 4), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace engine::gfx
