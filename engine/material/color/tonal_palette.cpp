/*
 * Holds no colours: each tone is solved on request from the stored pair.
 */
#include <material/color/tonal_palette.h>

#include <material/color/hct_solver.h>

namespace engine::material {

gfx::Color TonalPalette::tone(double tone) const { return solveHctToColor(hue_, chroma_, tone); }

}  // namespace engine::material
