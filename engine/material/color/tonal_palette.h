// A tonal palette: one hue and chroma, and the colours of that pair at every tone from black (0)
// to white (100). A scheme takes each role's colour from a palette at the role's tone.
//
// The chroma is a request: at tones where sRGB cannot reach it, a colour gets the most chroma
// that exists there, so the extremes of a palette are always greyer than its middle.
#pragma once

#include <graphics/color.h>

namespace engine::material {

class TonalPalette {
 public:
  TonalPalette(double hue, double chroma) : hue_(hue), chroma_(chroma) {}

  double hue() const { return hue_; }
  double chroma() const { return chroma_; }
  // tone 0..100 (clamped).
  gfx::Color tone(double tone) const;

 private:
  double hue_;
  double chroma_;
};

}  // namespace engine::material
