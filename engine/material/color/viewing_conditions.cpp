/*
 * Derives the constants of the viewing conditions in dependency order: the background's luminance
 * gives the adapting luminance, which gives the degree of adaptation and F_L, and the white's
 * response comes last.
 */
#include <material/color/viewing_conditions.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <material/color/cam16.h>
#include <material/color/lstar.h>
#include <material/color/srgb.h>

namespace engine::material {
namespace {

// Li et al., "Comprehensive color solutions: CAM16, CAT16, and CAM16-UCS" (2017), section 2,
// with the surround "average" (F = 1, c = 0.69, N_c = 1).
ViewingConditions makeStandard() {
  constexpr double kSurroundF = 1.0;
  constexpr double kSurroundC = 0.69;
  constexpr double kSurroundNc = 1.0;

  const double backgroundY = yFromLstar(50.0);
  // L* 50 has Y of about 18.42, so this comes to 63.66 * 18.42 / 100, about 11.7.
  const double adaptingLuminance = 200.0 / std::numbers::pi * backgroundY / 100.0;

  ViewingConditions vc;
  Vector3 white = kCat16 * Vector3{kD65White.x, kD65White.y, kD65White.z};
  // Degree of adaptation; with the illuminant not discounted it stays below 1.
  double d = kSurroundF * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
  d = std::clamp(d, 0.0, 1.0);
  // Blends between no adaptation (d = 0, every factor 1) and full adaptation (d = 1, which scales
  // each cone channel of the white to 100).
  vc.rgbD = {d * kD65White.y / white.x + 1.0 - d, d * kD65White.y / white.y + 1.0 - d,
             d * kD65White.y / white.z + 1.0 - d};

  double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
  double k4 = k * k * k * k;
  vc.fl = 0.2 * k4 * (5.0 * adaptingLuminance) + 0.1 * (1.0 - k4) * (1.0 - k4) * std::cbrt(5.0 * adaptingLuminance);
  vc.n = backgroundY / kD65White.y;
  vc.z = 1.48 + std::sqrt(vc.n);
  vc.nbb = 0.725 / std::pow(vc.n, 0.2);
  vc.chromaFactor = std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
  vc.c = kSurroundC;
  vc.nc = kSurroundNc;

  Vector3 adaptedWhite{vc.rgbD[0] * white.x, vc.rgbD[1] * white.y, vc.rgbD[2] * white.z};
  // Must stay last: the call receives vc itself, so its other factors have to be filled in by now.
  vc.aw = cam16AchromaticResponse(adaptedWhite, vc);
  return vc;
}

}  // namespace

const ViewingConditions& ViewingConditions::standard() {
  // Built on the first call, and initialised once even if threads race; the reference stays valid
  // until static destruction.
  static const ViewingConditions conditions = makeStandard();
  return conditions;
}

}  // namespace engine::material
