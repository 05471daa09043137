/*
 * Both ways of making an Hct end in fromColor, which measures hue and chroma through CAM16 and
 * tone from the luminance of the same XYZ.
 */
#include "color/hct.h"

#include "color/cam16.h"
#include "color/hct_solver.h"
#include "color/lstar.h"
#include "color/srgb.h"

namespace engine::material {

Hct Hct::fromColor(gfx::Color color) {
  gfx::Color opaque(color.argb | 0xFF000000u);
  Xyz xyz = xyzFromColor(opaque);
  Cam16 cam = Cam16::fromXyz(xyz);
  return Hct(cam.hue, cam.chroma, lstarFromY(xyz.y), opaque);
}

Hct Hct::from(double hue, double chroma, double tone) { return fromColor(solveHctToColor(hue, chroma, tone)); }

}  // namespace engine::material
