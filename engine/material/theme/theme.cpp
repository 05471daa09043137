/*
 * Makes themes from colour schemes, finds the one that applies while a component builds, and
 * compares two of them by value. A seed is first solved into a scheme, and from there both ways of
 * making a theme share one path. A lookup that finds no theme ends at a single shared default.
 */
#include <material/theme/theme.h>

#include <iterator>

namespace engine::material {

Theme Theme::fromSeed(gfx::Color seed) { return fromScheme(ColorScheme::lightFromSeed(seed)); }

Theme Theme::fromScheme(const ColorScheme& colors) {
  Theme theme;
  // Copied first, because the page and app bar colours below are read back from the theme's own
  // scheme.
  theme.colors = colors;
  theme.pageBackground = theme.colors.surface;
  theme.appBar = {theme.colors.surface, theme.colors.onSurface, 0};
  return theme;
}

// The default is solved on the first call and kept until the program exits, so later calls cost no
// solving and the reference stays valid.
const Theme& Theme::fallback() {
  // Immutable once made; the baseline seed is Material's own default purple.
  static const Theme theme = fromSeed(gfx::Color(0xFF6750A4));
  return theme;
}

const Theme& Theme::of(ui::BuildPlace& context) {
  const Theme* theme = context.find<Theme>();
  return theme ? *theme : fallback();
}

namespace {

bool sameColors(const ColorScheme& a, const ColorScheme& b) {
  // Every role, listed once: a role added to the scheme and not here would make two different
  // themes compare equal, and components would keep the old colour.
  static constexpr gfx::Color ColorScheme::*kRoles[] = {
      &ColorScheme::primary,
      &ColorScheme::onPrimary,
      &ColorScheme::primaryContainer,
      &ColorScheme::onPrimaryContainer,
      &ColorScheme::inversePrimary,
      &ColorScheme::secondary,
      &ColorScheme::onSecondary,
      &ColorScheme::secondaryContainer,
      &ColorScheme::onSecondaryContainer,
      &ColorScheme::tertiary,
      &ColorScheme::onTertiary,
      &ColorScheme::tertiaryContainer,
      &ColorScheme::onTertiaryContainer,
      &ColorScheme::error,
      &ColorScheme::onError,
      &ColorScheme::errorContainer,
      &ColorScheme::onErrorContainer,
      &ColorScheme::background,
      &ColorScheme::onBackground,
      &ColorScheme::surface,
      &ColorScheme::onSurface,
      &ColorScheme::surfaceVariant,
      &ColorScheme::onSurfaceVariant,
      &ColorScheme::surfaceContainerLowest,
      &ColorScheme::surfaceContainerLow,
      &ColorScheme::surfaceContainer,
      &ColorScheme::surfaceContainerHigh,
      &ColorScheme::surfaceContainerHighest,
      &ColorScheme::inverseSurface,
      &ColorScheme::inverseOnSurface,
      &ColorScheme::outline,
      &ColorScheme::outlineVariant,
      &ColorScheme::shadow,
      &ColorScheme::scrim,
  };
  // The size stands in for a count: the 34 roles listed must fill the scheme exactly, so a 35th
  // colour stops the build until it is listed. A role listed twice in place of another would still
  // pass.
  static_assert(sizeof(ColorScheme) == std::size(kRoles) * sizeof(gfx::Color), "a colour role is missing here");
  for (auto role : kRoles) {
    if (!(a.*role == b.*role)) return false;
  }
  return true;
}

}  // namespace

bool operator==(const Theme& a, const Theme& b) {
  // Unlike the colours, these fields have no compile-time check: a field added to Theme has to be
  // added here by hand.
  return sameColors(a.colors, b.colors) && a.fontFamily == b.fontFamily && a.pageBackground == b.pageBackground &&
         a.appBar == b.appBar && a.type == b.type && a.states == b.states;
}

}  // namespace engine::material
