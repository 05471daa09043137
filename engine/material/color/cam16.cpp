// The forward and inverse model follow Li et al. (2017), sections 2 and 3, written with the
// post-adaptation offset of +0.1 kept in R'a, G'a, B'a so that every formula reads as published.
#include <material/color/cam16.h>

#include <cmath>
#include <numbers>

namespace engine::material {
namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;
constexpr Matrix3 kCat16Inverse = kCat16.inverse();

// Post-adaptation nonlinear compression of one cone response (signed, so that the model stays
// continuous for the negative responses of very saturated stimuli).
double compress(double adapted, double fl) {
  double f = std::pow(fl * std::abs(adapted) / 100.0, 0.42);
  return std::copysign(400.0 * f / (f + 27.13), adapted) + 0.1;
}

// The inverse of compress; empty past the asymptote at 400.
std::optional<double> decompress(double compressed, double fl) {
  double value = compressed - 0.1;
  double magnitude = std::abs(value);
  if (magnitude >= 400.0) return std::nullopt;
  double base = 27.13 * magnitude / (400.0 - magnitude);
  return std::copysign(100.0 / fl * std::pow(base, 1.0 / 0.42), value);
}

double eccentricity(double hueRadians) { return 0.25 * (std::cos(hueRadians + 2.0) + 3.8); }

}  // namespace

double cam16AchromaticResponse(const Vector3& adaptedCones, const ViewingConditions& vc) {
  double r = compress(adaptedCones.x, vc.fl);
  double g = compress(adaptedCones.y, vc.fl);
  double b = compress(adaptedCones.z, vc.fl);
  return (2.0 * r + g + b / 20.0 - 0.305) * vc.nbb;
}

namespace {

// The compressed cone responses of a stimulus and its opponent dimensions a and b.
struct Opponents {
  double r, g, b;
  double a, bb;
  double hueRadians;
};

Opponents opponentsOf(const Xyz& xyz, const ViewingConditions& vc) {
  Vector3 cones = kCat16 * Vector3{xyz.x, xyz.y, xyz.z};
  Vector3 adapted{vc.rgbD[0] * cones.x, vc.rgbD[1] * cones.y, vc.rgbD[2] * cones.z};
  Opponents o{};
  o.r = compress(adapted.x, vc.fl);
  o.g = compress(adapted.y, vc.fl);
  o.b = compress(adapted.z, vc.fl);
  o.a = o.r - 12.0 * o.g / 11.0 + o.b / 11.0;
  o.bb = (o.r + o.g - 2.0 * o.b) / 9.0;
  o.hueRadians = std::atan2(o.bb, o.a);
  return o;
}

double degreesOf(double hueRadians) {
  double hue = hueRadians * kDegrees;
  if (hue < 0) hue += 360.0;
  if (hue >= 360.0) hue -= 360.0;
  return hue;
}

}  // namespace

double Cam16::hueOfXyz(const Xyz& xyz, const ViewingConditions& vc) {
  return degreesOf(opponentsOf(xyz, vc).hueRadians);
}

Cam16 Cam16::fromXyz(const Xyz& xyz, const ViewingConditions& vc) {
  const auto [r, g, b, a, bb, hueRadians] = opponentsOf(xyz, vc);
  double hue = degreesOf(hueRadians);

  double achromatic = (2.0 * r + g + b / 20.0 - 0.305) * vc.nbb;
  double j = 100.0 * std::pow(std::max(achromatic, 0.0) / vc.aw, vc.c * vc.z);

  double t = 50000.0 / 13.0 * vc.nc * vc.nbb * eccentricity(hueRadians) * std::hypot(a, bb) / (r + g + 21.0 / 20.0 * b);
  double chroma = std::pow(t, 0.9) * std::sqrt(j / 100.0) * vc.chromaFactor;
  return {hue, chroma, j};
}

std::optional<Xyz> Cam16::xyzFromJch(double j, double chroma, double hue, const ViewingConditions& vc) {
  if (j <= 0) return Xyz{};
  double hueRadians = hue / kDegrees;
  double t = std::pow(chroma / (std::sqrt(j / 100.0) * vc.chromaFactor), 1.0 / 0.9);
  double achromatic = vc.aw * std::pow(j / 100.0, 1.0 / (vc.c * vc.z));

  double p1 = 50000.0 / 13.0 * vc.nc * vc.nbb * eccentricity(hueRadians);
  double p2 = achromatic / vc.nbb + 0.305;
  double cosH = std::cos(hueRadians);
  double sinH = std::sin(hueRadians);
  // Solving the definitions of A, a, b and t for the opponent magnitude γ = √(a² + b²) gives
  // γ = 23·p2·t / (23·p1 + 11·t·cos h + 108·t·sin h); it needs no division by t, so greys
  // (t = 0) come out exactly.
  double gamma = 23.0 * p2 * t / (23.0 * p1 + 11.0 * t * cosH + 108.0 * t * sinH);
  double a = gamma * cosH;
  double b = gamma * sinH;

  auto r = decompress((460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0, vc.fl);
  auto g = decompress((460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0, vc.fl);
  auto bl = decompress((460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0, vc.fl);
  if (!r || !g || !bl) return std::nullopt;

  Vector3 cones{*r / vc.rgbD[0], *g / vc.rgbD[1], *bl / vc.rgbD[2]};
  Vector3 v = kCat16Inverse * cones;
  return Xyz{v.x, v.y, v.z};
}

}  // namespace engine::material
