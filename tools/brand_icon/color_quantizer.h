// Reduces an image's colours to a palette for the 4- and 8-bit icon images, by median cut:
// the set of colours is split at the median of its widest channel until there are as many
// boxes as palette entries, and each box gives the average of its colours.
#pragma once

#include <graphics/surface.h>

#include <cstdint>
#include <vector>

namespace brand {

struct PalettedImage {
  // 0x00RRGGBB entries, at most the requested count.
  std::vector<std::uint32_t> palette;
  // One palette index per pixel, rows top-down.
  std::vector<std::uint8_t> indices;
};

// Pixels whose alpha is under half count as transparent: they take index 0 and no part in the
// palette (the icon's mask hides them).
PalettedImage quantize(const engine::gfx::Surface& image, int paletteSize);

}  // namespace brand
