#include <material/color/color_scheme.h>

namespace engine::material {

ColorScheme ColorScheme::lightFromSeed(gfx::Color seed) { return light(TonalSpotPalettes::fromSeed(seed)); }

// The light tones: accents at 40 on a 98 surface, containers at 90 with their content at 10.
// Each role and the role drawn on it are at least 60 tones apart; because tone is L*, that alone
// keeps their contrast ratio above 6:1, whatever the seed.
ColorScheme ColorScheme::light(const TonalSpotPalettes& p) {
  return ColorScheme{
      .primary = p.primary.tone(40),
      .onPrimary = p.primary.tone(100),
      .primaryContainer = p.primary.tone(90),
      .onPrimaryContainer = p.primary.tone(10),
      .inversePrimary = p.primary.tone(80),

      .secondary = p.secondary.tone(40),
      .onSecondary = p.secondary.tone(100),
      .secondaryContainer = p.secondary.tone(90),
      .onSecondaryContainer = p.secondary.tone(10),

      .tertiary = p.tertiary.tone(40),
      .onTertiary = p.tertiary.tone(100),
      .tertiaryContainer = p.tertiary.tone(90),
      .onTertiaryContainer = p.tertiary.tone(10),

      .error = p.error.tone(40),
      .onError = p.error.tone(100),
      .errorContainer = p.error.tone(90),
      .onErrorContainer = p.error.tone(10),

      .background = p.neutral.tone(98),
      .onBackground = p.neutral.tone(10),
      .surface = p.neutral.tone(98),
      .onSurface = p.neutral.tone(10),
      .surfaceVariant = p.neutralVariant.tone(90),
      .onSurfaceVariant = p.neutralVariant.tone(30),
      .surfaceContainerLowest = p.neutral.tone(100),
      .surfaceContainerLow = p.neutral.tone(96),
      .surfaceContainer = p.neutral.tone(94),
      .surfaceContainerHigh = p.neutral.tone(92),
      .surfaceContainerHighest = p.neutral.tone(90),
      .inverseSurface = p.neutral.tone(20),
      .inverseOnSurface = p.neutral.tone(95),

      .outline = p.neutralVariant.tone(50),
      .outlineVariant = p.neutralVariant.tone(80),
      .shadow = p.neutral.tone(0),
      .scrim = p.neutral.tone(0),
  };
}

}  // namespace engine::material
