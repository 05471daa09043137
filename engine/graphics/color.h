// Colour as the rest of the system writes it: 32-bit ARGB, straight (not premultiplied) alpha.
// The canvas premultiplies when it blends into the surface.
#pragma once

#include <cstdint>

namespace engine::gfx {

struct Color {
  std::uint32_t argb = 0;

  constexpr Color() = default;
  constexpr explicit Color(std::uint32_t value) : argb(value) {}
  static constexpr Color fromArgb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return Color((std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b);
  }

  constexpr std::uint8_t alpha() const { return argb >> 24; }
  constexpr std::uint8_t red() const { return (argb >> 16) & 0xFF; }
  constexpr std::uint8_t green() const { return (argb >> 8) & 0xFF; }
  constexpr std::uint8_t blue() const { return argb & 0xFF; }
  // The same colour with its alpha multiplied by opacity (0..1).
  constexpr Color withOpacity(float opacity) const {
    float a = alpha() * opacity;
    auto alphaByte = static_cast<std::uint32_t>(a < 0 ? 0 : a > 255 ? 255 : a + 0.5f);
    return Color((argb & 0x00FFFFFFu) | (alphaByte << 24));
  }
  friend constexpr bool operator==(Color, Color) = default;
};

}  // namespace engine::gfx
