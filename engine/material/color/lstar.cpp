#include <material/color/lstar.h>

#include <cmath>

#include <material/color/srgb.h>

namespace engine::material {
namespace {

// CIE 15 writes the linear segment near black with the rational constants ε = (6/29)³ and
// κ = (29/3)³; the older decimal approximations (0.008856, 903.3) leave a small step at the join.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

}  // namespace

double lstarFromY(double y) {
  double ratio = y / 100.0;
  double f = ratio > kEpsilon ? std::cbrt(ratio) : (kKappa * ratio + 16.0) / 116.0;
  return 116.0 * f - 16.0;
}

double yFromLstar(double lstar) {
  double f = (lstar + 16.0) / 116.0;
  double cube = f * f * f;
  return 100.0 * (cube > kEpsilon ? cube : lstar / kKappa);
}

double lstarFromColor(gfx::Color color) { return lstarFromY(xyzFromColor(color).y); }

}  // namespace engine::material
