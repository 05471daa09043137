// Whether a picture of the screen was drawn from a set of system colours alone: each pixel is one
// of them, or an anti-aliased edge between two of them. What a contrast theme asks of the screen,
// checked on the headless frames and on captures of the real window alike.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>

namespace tarvik::testing {

// Pixels as 0x..RRGGBB; the top byte is not looked at.
inline bool blendOfTwo(std::uint32_t pixel, std::span<const std::uint32_t> colours) {
  const auto channel = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  for (std::uint32_t a : colours) {
    for (std::uint32_t b : colours) {
      // pixel = a + t (b - a) with one t for every channel, within rounding.
      double t = -1;
      bool onSegment = true;
      for (int shift : {16, 8, 0}) {
        const int pa = channel(a, shift), pb = channel(b, shift), pp = channel(pixel, shift);
        if (pa == pb) {
          onSegment = onSegment && std::abs(pp - pa) <= 2;
          continue;
        }
        const double here = static_cast<double>(pp - pa) / (pb - pa);
        if (here < -0.02 || here > 1.02 || (t >= 0 && std::abs(here - t) > 0.03)) onSegment = false;
        t = here;
      }
      if (onSegment) return true;
    }
  }
  return false;
}

// How many pixels are not drawn from the colours.
inline std::size_t pixelsOutside(std::span<const std::uint32_t> pixels, std::span<const std::uint32_t> colours) {
  std::size_t outside = 0;
  for (std::uint32_t p : pixels) outside += blendOfTwo(p, colours) ? 0 : 1;
  return outside;
}

}  // namespace tarvik::testing
