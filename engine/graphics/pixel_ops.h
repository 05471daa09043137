// Pixel arithmetic on premultiplied 0xAARRGGBB words, and the span loops every drawing call ends
// in. Internal to engine/graphics: callers draw through Canvas.
//
// Rounding: every product of two 8-bit quantities is divided by 255 with round-to-nearest, the
// exact integer form (x + 128) * 257 >> 16, so that blending opaque over anything gives the
// source, transparent over anything gives the destination, and a premultiplied channel never
// exceeds its alpha.
#pragma once

#include <graphics/color.h>

#include <cstdint>

namespace engine::gfx::detail {

// round(x / 255) for 0 <= x <= 255 * 255.
constexpr std::uint32_t div255(std::uint32_t x) { return ((x + 128) * 257) >> 16; }

// Each of the four 8-bit channels of p multiplied by a / 255 (a in 0..255), rounded. The red
// and blue channels are worked on together in the 16-bit halves of one word, then alpha and
// green; no half overflows into its neighbour because x * a + 128 + (that >> 8) < 65536.
constexpr std::uint32_t scalePixel(std::uint32_t p, std::uint32_t a) {
  std::uint32_t rb = (p & 0x00FF00FFu) * a + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t ag = ((p >> 8) & 0x00FF00FFu) * a + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// A straight colour as the premultiplied pixel that source-over blends.
constexpr std::uint32_t premultiply(Color c) {
  std::uint32_t a = c.alpha();
  return (a << 24) | (div255(c.red() * a) << 16) | (div255(c.green() * a) << 8) | div255(c.blue() * a);
}

// Source over destination, both premultiplied. The sum cannot carry out of a channel: the
// scaled destination channel is at most 255 - source alpha, and the source channel at most
// its alpha.
constexpr std::uint32_t blendOver(std::uint32_t dst, std::uint32_t src) {
  return src + scalePixel(dst, 255 - (src >> 24));
}

// Coverage 0..1 as an 8-bit weight, rounded; anything out of range (or NaN) is clamped.
inline std::uint8_t quantizeCoverage(float coverage) {
  if (!(coverage > 0.f)) return 0;
  if (coverage >= 1.f) return 255;
  return static_cast<std::uint8_t>(coverage * 255.f + 0.5f);
}

// quantizeCoverage over a row of values.
void quantizeCoverageRow(const float* coverage, std::uint8_t* out, int count);

// dst[0..count) = pixel (no blending).
void fillSpan(std::uint32_t* dst, int count, std::uint32_t pixel);
// dst[i] = src over dst[i] for one premultiplied source; an opaque source becomes a fill.
void blendSpan(std::uint32_t* dst, int count, std::uint32_t src);
// dst[i] = (src × coverage[i] / 255) over dst[i].
void blendSpanCoverage(std::uint32_t* dst, const std::uint8_t* coverage, int count, std::uint32_t src);
// dst[i] = (src[i] × opacity / 255) over dst[i], for a row of premultiplied source pixels.
void blendSpanPixels(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t opacity);

}  // namespace engine::gfx::detail
