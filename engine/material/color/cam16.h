// CAM16, the colour appearance model of Li et al. (2017), under the standard viewing conditions.
// HCT takes its hue and chroma from here; lightness J is kept because the inverse model needs it.
//
// Not a general colour-appearance library: brightness, colourfulness, saturation and the UCS
// coordinates are left out because nothing here uses them.
#pragma once

#include <optional>

#include <graphics/color.h>
#include <material/color/matrix3.h>
#include <material/color/srgb.h>
#include <material/color/viewing_conditions.h>

namespace engine::material {

// CAT16: XYZ to the sharpened cone space in which CAM16 adapts and compresses.
inline constexpr Matrix3 kCat16{{{
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
}}};

struct Cam16 {
  double hue = 0;     // degrees, 0 ≤ hue < 360
  double chroma = 0;  // under 3 for greys (see hct_solver.cpp); sRGB reaches 113 (pure red)
  double j = 0;       // lightness, 0..100 for colours no brighter than the white

  static Cam16 fromXyz(const Xyz& xyz, const ViewingConditions& vc = ViewingConditions::standard());
  // fromXyz's hue alone, without the powers that lightness and chroma take: the colour solver
  // asks for hues far more often than for anything else.
  static double hueOfXyz(const Xyz& xyz, const ViewingConditions& vc = ViewingConditions::standard());
  static Cam16 fromColor(gfx::Color color) { return fromXyz(xyzFromColor(color)); }

  // The inverse model: the XYZ that appears with this lightness, chroma and hue. The result may
  // lie outside any gamut; it is empty when the appearance needs a cone response beyond the
  // model's compression limit, i.e. it is brighter than any stimulus can be.
  static std::optional<Xyz> xyzFromJch(double j, double chroma, double hue,
                                       const ViewingConditions& vc = ViewingConditions::standard());
};

// A = (2R'a + G'a + B'a/20 − 0.305)·N_bb for adapted cone responses; shared with the viewing
// conditions, which need the white's.
double cam16AchromaticResponse(const Vector3& adaptedCones, const ViewingConditions& vc);

}  // namespace engine::material
