/*
 * Both ways of making an Hct end in fromColor, which measures hue, chroma and tone from one XYZ
 * value, so they match the stored colour.
 */
#include <material/color/hct.h>

#include <material/color/cam16.h>
#include <material/color/hct_solver.h>
#include <material/color/lstar.h>
#include <material/color/srgb.h>

namespace engine::material {

Hct Hct::fromColor(gfx::Color color) {
  // 0x80FF0000 is stored as 0xFFFF0000.
  gfx::Color opaque(color.argb | 0xFF000000u);
  Xyz xyz = xyzFromColor(opaque);
  Cam16 cam = Cam16::fromXyz(xyz);
  return Hct(cam.hue, cam.chroma, lstarFromY(xyz.y), opaque);
}

Hct Hct::from(double hue, double chroma, double tone) { return fromColor(solveHctToColor(hue, chroma, tone)); }

}  // namespace engine::material
