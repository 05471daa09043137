// Helpers for the canvas tests: tiny surfaces, pixel pieces, and reference coverage computed
// independently of the canvas (by supersampling) to hold its analytic answers against.
#pragma once

#include <graphics/surface.h>

#include <cstdint>
#include <functional>
#include <string>

namespace engine::gfx::testing {

inline std::uint32_t alphaOf(std::uint32_t p) { return p >> 24; }
inline std::uint32_t channel(std::uint32_t p, int shift) { return (p >> shift) & 0xFF; }
// Premultiplied white at alpha a: what opaque white leaves on a transparent surface at coverage a.
inline std::uint32_t white(std::uint32_t a) { return a * 0x01010101u; }

inline Surface filledSurface(int width, int height, std::uint32_t pixel) {
  Surface s(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) s.row(y)[x] = pixel;
  }
  return s;
}

// The alpha channel as a grid of hex bytes, for failure messages.
inline std::string alphaMap(const Surface& s) {
  static const char* digits = "0123456789abcdef";
  std::string out = "\n";
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      std::uint32_t a = alphaOf(s.pixel(x, y));
      out += digits[a >> 4];
      out += digits[a & 15];
      out += ' ';
    }
    out += '\n';
  }
  return out;
}

// The fraction of pixel (x, y) inside a shape, from n × n samples.
inline double supersampledCoverage(int x, int y, const std::function<bool(double, double)>& inside, int n = 32) {
  int hits = 0;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) hits += inside(x + (i + 0.5) / n, y + (j + 0.5) / n) ? 1 : 0;
  }
  return static_cast<double>(hits) / (n * n);
}

// Inside a rounded rectangle (device coordinates).
inline bool insideRoundedRect(double px, double py, double left, double top, double width, double height,
                              double radius) {
  if (px < left || py < top || px > left + width || py > top + height) return false;
  double cx = px < left + radius ? left + radius : px > left + width - radius ? left + width - radius : px;
  double cy = py < top + radius ? top + radius : py > top + height - radius ? top + height - radius : py;
  return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius;
}

}  // namespace engine::gfx::testing
