/*
 * Solves each tone afresh from the stored hue and chroma; nothing is cached.
 */
#include "color/tonal_palette.h"

#include "color/hct_solver.h"

namespace engine::material {

gfx::Color TonalPalette::tone(double tone) const { return solveHctToColor(hue_, chroma_, tone); }

}  // namespace engine::material
