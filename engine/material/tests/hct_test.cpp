// HCT against published reference values, and the solver's promises: exact tone, the requested
// hue, the requested chroma when it exists and the most that exists when it does not.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include <material/color/hct.h>
#include "color_expectations.h"

namespace engine::material {
namespace {

using gfx::Color;

TEST(Hct, MatchesPublishedValuesForThePrimaries) {
  struct Case {
    std::uint32_t argb;
    double hue, chroma, tone;
  };
  const Case cases[] = {
      {0xFFFF0000, 27.408, 113.358, 53.233},
      {0xFF00FF00, 142.140, 108.410, 87.737},
      {0xFF0000FF, 282.788, 87.231, 32.303},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(hex(Color(c.argb)));
    Hct hct = Hct::fromColor(Color(c.argb));
    EXPECT_NEAR(hct.hue(), c.hue, 0.0005);
    EXPECT_NEAR(hct.chroma(), c.chroma, 0.0005);
    EXPECT_NEAR(hct.tone(), c.tone, 0.0005);
  }
}

// Tone is L* exactly, and greys keep it. Their chroma is small but not 0: with the illuminant
// not discounted, CAM16 adapts only partly to the white, which keeps a faint tint (hue 209.5).
TEST(Hct, GreysKeepTheirLightness) {
  const struct {
    std::uint32_t argb;
    double tone;
  } cases[] = {{0xFF000000, 0.0}, {0xFF777777, 50.034}, {0xFFFFFFFF, 100.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(hex(Color(c.argb)));
    Hct hct = Hct::fromColor(Color(c.argb));
    EXPECT_NEAR(hct.tone(), c.tone, 0.0005);
    EXPECT_LT(hct.chroma(), 3.0);
  }
  EXPECT_NEAR(Hct::fromColor(Color(0xFFFFFFFF)).hue(), 209.492, 0.0005);
}

TEST(Hct, IgnoresAlpha) {
  Hct translucent = Hct::fromColor(Color(0x400CA6C7));
  Hct opaque = Hct::fromColor(Color(0xFF0CA6C7));
  EXPECT_EQ(translucent.hue(), opaque.hue());
  EXPECT_EQ(translucent.color(), Color(0xFF0CA6C7));
}

// Every colour of a lattice through the RGB cube, corners, edges and faces included, survives
// the trip to HCT and back unchanged.
TEST(Hct, RoundTripsEveryColourOfACubeLattice) {
  int failures = 0;
  for (int r = 0; r <= 255; r += 17) {
    for (int g = 0; g <= 255; g += 17) {
      for (int b = 0; b <= 255; b += 17) {
        Color color = Color::fromArgb(0xFF, r, g, b);
        Hct hct = Hct::fromColor(color);
        Hct back = Hct::from(hct.hue(), hct.chroma(), hct.tone());
        if (back.color() != color && ++failures <= 10) {
          ADD_FAILURE() << hex(color) << " came back as " << hex(back.color());
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// Requests across hues and tones, with chroma that is reachable (16) in most of them, in some and
// in none (200).
TEST(HctSolver, KeepsToneAndHueAndNeverExceedsChroma) {
  for (double chroma : {16.0, 48.0, 200.0}) {
    for (double tone = 5.0; tone <= 95.0; tone += 10.0) {
      for (double hue = 0.0; hue < 360.0; hue += 15.0) {
        SCOPED_TRACE(testing::Message() << "hue " << hue << " chroma " << chroma << " tone " << tone);
        Hct hct = Hct::from(hue, chroma, tone);
        EXPECT_NEAR(hct.tone(), tone, 0.5);
        // Rounding to 8 bits can add a little chroma, never much.
        EXPECT_LE(hct.chroma(), chroma + 1.0);
        EXPECT_LT(chromaOffHue(hct, hue), 1.5);
        // Between tones 30 and 80 every hue reaches chroma 16.
        if (chroma == 16.0 && tone >= 30.0 && tone <= 80.0) {
          EXPECT_NEAR(hct.chroma(), 16.0, 1.0);
        }
      }
    }
  }
}

// The corners of the RGB cube are the most chromatic colours of their hue and tone, so asking
// for more chroma than exists there must give back the corner itself.
TEST(HctSolver, ClampsChromaToTheGamutBoundary) {
  for (std::uint32_t argb : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF00FFFFu, 0xFFFF00FFu, 0xFFFFFF00u}) {
    SCOPED_TRACE(hex(Color(argb)));
    Hct corner = Hct::fromColor(Color(argb));
    EXPECT_EQ(Hct::from(corner.hue(), 200.0, corner.tone()).color(), Color(argb));
  }
}

TEST(HctSolver, TakesAnyInput) {
  const struct {
    const char* what;
    double hue, chroma, tone;
    std::uint32_t expected;
  } cases[] = {
      {"tone 0 is black", 120.0, 50.0, 0.0, 0xFF000000},
      {"tone 100 is white", 120.0, 50.0, 100.0, 0xFFFFFFFF},
      {"tone below 0 is black", 120.0, 50.0, -5.0, 0xFF000000},
      {"tone above 100 is white", 120.0, 50.0, 150.0, 0xFFFFFFFF},
      {"chroma 0 is the grey of that tone", 120.0, 0.0, 50.0, 0xFF777777},
      {"negative chroma is grey", 120.0, -10.0, 50.0, 0xFF777777},
      {"hue -30 is hue 330", -30.0, 40.0, 50.0, Hct::from(330.0, 40.0, 50.0).color().argb},
      {"hue 390 is hue 30", 390.0, 40.0, 50.0, Hct::from(30.0, 40.0, 50.0).color().argb},
      {"hue 360 is hue 0", 360.0, 40.0, 50.0, Hct::from(0.0, 40.0, 50.0).color().argb},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(hex(Hct::from(c.hue, c.chroma, c.tone).color()), hex(Color(c.expected)));
  }
}

}  // namespace
}  // namespace engine::material
