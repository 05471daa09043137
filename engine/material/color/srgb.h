// sRGB as defined by IEC 61966-2-1: the transfer function between 8-bit channels and linear
// light, and the change of basis between linear sRGB and CIE XYZ (D65).
//
// Linear values and XYZ use the 0..100 scale throughout this folder (white has Y = 100), the
// scale on which the CIE and CAM16 formulas are written.
#pragma once

#include <cstdint>

#include <graphics/color.h>
#include <material/color/matrix3.h>

namespace engine::material {

// Linear-light sRGB channels, each 0..100 inside the gamut.
struct LinearRgb {
  double r = 0, g = 0, b = 0;
};

// CIE 1931 XYZ tristimulus values relative to a D65 white of Y = 100.
struct Xyz {
  double x = 0, y = 0, z = 0;
};

// The D65 white that XYZ is relative to (CIE 1931 2° observer).
inline constexpr Xyz kD65White{95.047, 100.0, 108.883};

// The luminance weights of linear sRGB: the middle row of the sRGB → XYZ matrix.
inline constexpr LinearRgb kLuminanceWeights{0.2126, 0.7152, 0.0722};

double linearizedChannel(std::uint8_t channel);
// Rounds to the nearest 8-bit value; linear values outside 0..100 are clamped first.
std::uint8_t delinearizedChannel(double linear);

LinearRgb linearRgbFromColor(gfx::Color color);
// Opaque colour; channels outside the gamut are clamped.
gfx::Color colorFromLinearRgb(const LinearRgb& rgb);

Xyz xyzFromLinearRgb(const LinearRgb& rgb);
LinearRgb linearRgbFromXyz(const Xyz& xyz);

inline Xyz xyzFromColor(gfx::Color color) { return xyzFromLinearRgb(linearRgbFromColor(color)); }

}  // namespace engine::material
