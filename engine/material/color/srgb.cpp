#include <material/color/srgb.h>

#include <algorithm>
#include <cmath>

namespace engine::material {
namespace {

// The sRGB → XYZ matrix in its eight-digit form: the middle row is the standard's luminance
// weights exactly, and the columns sum to the D65 white above. Other roundings of the same
// matrix move CAM16 hues in the third decimal; this is the one the published HCT reference
// values (and so our tests) are computed with.
constexpr Matrix3 kSrgbToXyz{{{
    {0.41233895, 0.35762064, 0.18051042},
    {kLuminanceWeights.r, kLuminanceWeights.g, kLuminanceWeights.b},
    {0.01932141, 0.11916382, 0.95034478},
}}};
constexpr Matrix3 kXyzToSrgb = kSrgbToXyz.inverse();

}  // namespace

double linearizedChannel(std::uint8_t channel) {
  double encoded = channel / 255.0;
  double linear = encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
  return linear * 100.0;
}

std::uint8_t delinearizedChannel(double linear) {
  double normalized = std::clamp(linear / 100.0, 0.0, 1.0);
  double encoded = normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::lround(std::clamp(encoded, 0.0, 1.0) * 255.0));
}

LinearRgb linearRgbFromColor(gfx::Color color) {
  return {linearizedChannel(color.red()), linearizedChannel(color.green()), linearizedChannel(color.blue())};
}

gfx::Color colorFromLinearRgb(const LinearRgb& rgb) {
  return gfx::Color::fromArgb(0xFF, delinearizedChannel(rgb.r), delinearizedChannel(rgb.g), delinearizedChannel(rgb.b));
}

Xyz xyzFromLinearRgb(const LinearRgb& rgb) {
  Vector3 v = kSrgbToXyz * Vector3{rgb.r, rgb.g, rgb.b};
  return {v.x, v.y, v.z};
}

LinearRgb linearRgbFromXyz(const Xyz& xyz) {
  Vector3 v = kXyzToSrgb * Vector3{xyz.x, xyz.y, xyz.z};
  return {v.x, v.y, v.z};
}

}  // namespace engine::material
