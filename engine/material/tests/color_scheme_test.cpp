// The light tonal-spot scheme: every role at its tone, from the palette it belongs to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include <material/color/color_scheme.h>
#include <material/color/hct.h>
#include "color_expectations.h"

namespace engine::material {
namespace {

using gfx::Color;

enum class Palette { Primary, Secondary, Tertiary, Neutral, NeutralVariant, Error };

struct Role {
  const char* name;
  Color ColorScheme::*member;
  double tone;
  Palette palette;
};

constexpr Role kRoles[] = {
    {"primary", &ColorScheme::primary, 40, Palette::Primary},
    {"onPrimary", &ColorScheme::onPrimary, 100, Palette::Primary},
    {"primaryContainer", &ColorScheme::primaryContainer, 90, Palette::Primary},
    {"onPrimaryContainer", &ColorScheme::onPrimaryContainer, 10, Palette::Primary},
    {"inversePrimary", &ColorScheme::inversePrimary, 80, Palette::Primary},
    {"secondary", &ColorScheme::secondary, 40, Palette::Secondary},
    {"onSecondary", &ColorScheme::onSecondary, 100, Palette::Secondary},
    {"secondaryContainer", &ColorScheme::secondaryContainer, 90, Palette::Secondary},
    {"onSecondaryContainer", &ColorScheme::onSecondaryContainer, 10, Palette::Secondary},
    {"tertiary", &ColorScheme::tertiary, 40, Palette::Tertiary},
    {"onTertiary", &ColorScheme::onTertiary, 100, Palette::Tertiary},
    {"tertiaryContainer", &ColorScheme::tertiaryContainer, 90, Palette::Tertiary},
    {"onTertiaryContainer", &ColorScheme::onTertiaryContainer, 10, Palette::Tertiary},
    {"error", &ColorScheme::error, 40, Palette::Error},
    {"onError", &ColorScheme::onError, 100, Palette::Error},
    {"errorContainer", &ColorScheme::errorContainer, 90, Palette::Error},
    {"onErrorContainer", &ColorScheme::onErrorContainer, 10, Palette::Error},
    {"background", &ColorScheme::background, 98, Palette::Neutral},
    {"onBackground", &ColorScheme::onBackground, 10, Palette::Neutral},
    {"surface", &ColorScheme::surface, 98, Palette::Neutral},
    {"onSurface", &ColorScheme::onSurface, 10, Palette::Neutral},
    {"surfaceVariant", &ColorScheme::surfaceVariant, 90, Palette::NeutralVariant},
    {"onSurfaceVariant", &ColorScheme::onSurfaceVariant, 30, Palette::NeutralVariant},
    {"surfaceContainerLowest", &ColorScheme::surfaceContainerLowest, 100, Palette::Neutral},
    {"surfaceContainerLow", &ColorScheme::surfaceContainerLow, 96, Palette::Neutral},
    {"surfaceContainer", &ColorScheme::surfaceContainer, 94, Palette::Neutral},
    {"surfaceContainerHigh", &ColorScheme::surfaceContainerHigh, 92, Palette::Neutral},
    {"surfaceContainerHighest", &ColorScheme::surfaceContainerHighest, 90, Palette::Neutral},
    {"inverseSurface", &ColorScheme::inverseSurface, 20, Palette::Neutral},
    {"inverseOnSurface", &ColorScheme::inverseOnSurface, 95, Palette::Neutral},
    {"outline", &ColorScheme::outline, 50, Palette::NeutralVariant},
    {"outlineVariant", &ColorScheme::outlineVariant, 80, Palette::NeutralVariant},
    {"shadow", &ColorScheme::shadow, 0, Palette::Neutral},
    {"scrim", &ColorScheme::scrim, 0, Palette::Neutral},
};

struct Expected {
  double hue;
  double chroma;  // what the palette asks for; a role may have less where sRGB runs out
};

Expected expectedFor(Palette palette, double seedHue) {
  switch (palette) {
    case Palette::Primary:
      return {seedHue, 36};
    case Palette::Secondary:
      return {seedHue, 16};
    case Palette::Tertiary:
      return {std::fmod(seedHue + 60, 360), 24};
    case Palette::Neutral:
      return {seedHue, 6};
    case Palette::NeutralVariant:
      return {seedHue, 8};
    case Palette::Error:
      return {25, 84};
  }
  return {};
}

// 0xFF0CA6C7 is the application's seed; the others move the tertiary hue across 360° and give
// a seed far greyer than any palette.
TEST(ColorScheme, EveryLightRoleHasItsToneHueAndChroma) {
  for (std::uint32_t seed : {0xFF0CA6C7u, 0xFFB33B15u, 0xFF6750A4u, 0xFF8A8580u}) {
    SCOPED_TRACE(hex(Color(seed)));
    double seedHue = Hct::fromColor(Color(seed)).hue();
    ColorScheme scheme = ColorScheme::lightFromSeed(Color(seed));
    for (const Role& role : kRoles) {
      SCOPED_TRACE(role.name);
      Hct hct = Hct::fromColor(scheme.*role.member);
      Expected expected = expectedFor(role.palette, seedHue);
      EXPECT_NEAR(hct.tone(), role.tone, 0.5);
      EXPECT_LE(hct.chroma(), expected.chroma + 1.0);
      // White is the same colour in every palette, with the faint tint of the model's white.
      if (role.tone < 100) {
        EXPECT_LT(chromaOffHue(hct, expected.hue), 1.5);
      }
    }
  }
}

// The accents at tone 40 have room for their palette's full chroma whatever the hue; a scheme
// whose accents came out greyer than asked would look washed out.
TEST(ColorScheme, AccentsHaveTheirFullChroma) {
  ColorScheme scheme = ColorScheme::lightFromSeed(Color(0xFF0CA6C7));
  EXPECT_NEAR(Hct::fromColor(scheme.primary).chroma(), 36.0, 1.0);
  EXPECT_NEAR(Hct::fromColor(scheme.secondary).chroma(), 16.0, 1.0);
  EXPECT_NEAR(Hct::fromColor(scheme.tertiary).chroma(), 24.0, 1.0);
  EXPECT_NEAR(Hct::fromColor(scheme.error).chroma(), 84.0, 1.0);
}

}  // namespace
}  // namespace engine::material
