// HCT: a colour described by CAM16 hue and chroma and by CIE L* as its tone. Hue and chroma
// follow how people see colour; tone is plain luminance, so two colours' tones alone tell their
// contrast. Schemes are built by choosing hue and chroma per palette and tone per role.
//
// An Hct always describes a real sRGB colour: asking for a hue, chroma and tone gives the
// nearest colour that exists (see hct_solver.h), and the object then reports that colour's own
// values, which may have less chroma than was asked for.
#pragma once

#include <graphics/color.h>

namespace engine::material {

class Hct {
 public:
  // The alpha of `color` is ignored; HCT describes opaque colours.
  static Hct fromColor(gfx::Color color);
  static Hct from(double hue, double chroma, double tone);

  double hue() const { return hue_; }
  double chroma() const { return chroma_; }
  double tone() const { return tone_; }
  // Opaque.
  gfx::Color color() const { return color_; }

 private:
  Hct(double hue, double chroma, double tone, gfx::Color color)
      : hue_(hue), chroma_(chroma), tone_(tone), color_(color) {}

  double hue_;
  double chroma_;
  double tone_;
  gfx::Color color_;
};

}  // namespace engine::material
