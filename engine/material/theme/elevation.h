// Elevation: Material 3's six levels (0, 1, 3, 6, 8 and 12 logical pixels) as the pair of soft
// shadows that draws each, a tight key shadow and a wider ambient one. The pairs follow
// Material's published shadow tokens. Level 0 has no shadow at all.
#pragma once

#include <graphics/color.h>
#include <ui/painting/decorated_box.h>

#include <vector>

namespace engine::material {

// The shadows for an elevation in logical pixels; values between the levels take the level
// below them.
std::vector<ui::BoxShadow> elevationShadows(float elevation, gfx::Color shadow = gfx::Color(0xFF000000));

}  // namespace engine::material
