// Surface: the pixels a frame is painted into. BGRA byte order, premultiplied alpha, top-down
// rows, tightly packed, which is what both embedders present without conversion.
#pragma once

#include <cstdint>
#include <vector>

namespace engine::gfx {

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height) { resize(width, height); }

  // Keeps the allocation when the size shrinks or stays, so a steady frame size costs no
  // allocation per frame.
  void resize(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<std::size_t>(width) * height);
  }

  int width() const { return width_; }
  int height() const { return height_; }
  int strideBytes() const { return width_ * 4; }
  // One pixel as a little-endian 32-bit word: 0xAARRGGBB, premultiplied.
  std::uint32_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const std::uint32_t* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  std::uint32_t pixel(int x, int y) const { return row(y)[x]; }
  const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(pixels_.data()); }
  std::uint32_t* data() { return pixels_.data(); }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// An 8-bit coverage mask (a rasterised glyph, an icon) in device pixels.
struct AlphaMaskView {
  const std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  // Names these exact coverage bytes for the paint record: two masks with one non-zero id are
  // the same. Zero: the record reads the bytes themselves.
  std::uint64_t contentId = 0;
};

}  // namespace engine::gfx
