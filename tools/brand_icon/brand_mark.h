// The brand mark: a shield with a check on the pale cyan of the brand, in a rounded square.
// Drawn with the canvas at any size, so that each icon image is painted at its own pixels
// rather than scaled down from a large one; the shapes stay legible at 16 pixels.
#pragma once

#include <graphics/surface.h>

namespace brand {

// Paints the mark over the whole square surface (transparent outside the rounded square).
void paintBrandMark(engine::gfx::Surface& surface);

}  // namespace brand
