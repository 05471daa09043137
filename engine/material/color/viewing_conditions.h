// The CAM16 viewing conditions that HCT is defined under, with the values the model derives from
// them once rather than on every conversion.
//
// Only the standard conditions exist here: a D65 white, an adapting luminance of 200/π times the
// background's relative luminance (the background being L* 50 grey), an average surround and no
// discounting of the illuminant. Colours under other conditions are not something the toolkit
// needs.
#pragma once

#include <array>

namespace engine::material {

struct ViewingConditions {
  // Per-channel factors of the CAT16 von Kries adaptation, applied in cone space.
  std::array<double, 3> rgbD{};
  double fl = 0;   // luminance-level adaptation factor F_L
  double n = 0;    // background induction factor Y_b / Y_w
  double z = 0;    // base exponential nonlinearity
  double nbb = 0;  // brightness and chromatic background induction factor (N_bb = N_cb)
  double c = 0;    // impact of the surround
  double nc = 0;   // chromatic induction factor
  double aw = 0;   // achromatic response of the white
  // (1.64 − 0.29^n)^0.73, the background factor of chroma: fixed by n, and worked out here once
  // rather than on every conversion, where its two powers were a third of the cost.
  double chromaFactor = 0;

  static const ViewingConditions& standard();
};

}  // namespace engine::material
