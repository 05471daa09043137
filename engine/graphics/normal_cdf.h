// The standard normal cumulative distribution Φ(t), fast enough to fill the shadow's tables.
// Internal to engine/graphics.
#pragma once

namespace engine::gfx::detail {

// Φ(t) = ½·erfc(−t/√2), from a table over [−6, 6] in steps of 1/32 with linear interpolation:
// the error is below 3e-5, a hundred times finer than one 8-bit step.
float normalCdf(float t);

}  // namespace engine::gfx::detail
