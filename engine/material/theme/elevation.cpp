#include <material/theme/elevation.h>

#include <iterator>

namespace engine::material {

std::vector<ui::BoxShadow> elevationShadows(float elevation, gfx::Color shadow) {
  struct Level {
    float elevation;
    float keyY, keyBlur;
    float ambientY, ambientBlur, ambientSpread;
  };
  // The published tokens: key 30 % and ambient 15 % of the shadow colour.
  static constexpr Level kLevels[] = {
      {12, 4, 4, 8, 12, 6}, {8, 2, 3, 6, 10, 4}, {6, 1, 3, 4, 8, 3}, {3, 1, 2, 2, 6, 2}, {1, 1, 2, 1, 3, 1},
  };
  if (elevation <= 0) return {};
  // Between 0 and level 1 the last entry serves: any elevation at all should read as lifted.
  const Level* chosen = &kLevels[std::size(kLevels) - 1];
  for (const Level& level : kLevels) {
    if (elevation + 0.01f >= level.elevation) {
      chosen = &level;
      break;
    }
  }
  // The ambient shadow first, so that the sharper key shadow lies on top of it.
  return {ui::BoxShadow{shadow.withOpacity(0.15f), {0, chosen->ambientY}, chosen->ambientBlur, chosen->ambientSpread},
          ui::BoxShadow{shadow.withOpacity(0.30f), {0, chosen->keyY}, chosen->keyBlur, 0}};
}

}  // namespace engine::material
