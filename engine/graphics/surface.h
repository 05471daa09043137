// Surface: the pixels a frame is painted into. BGRA byte order, premultiplied alpha, top-down
// rows, tightly packed, which is what both embedders present without conversion.
//
// A surface holds a whole frame, or a band of its rows: a frame is then painted a band at a
// time and each band presented before the next one is painted into the same pixels, so that a
// frame costs a few rows of memory rather than all of them. Rows are always addressed by their
// place in the frame.
#pragma once

#include <graphics/pixel_rect.h>

#include <cassert>
#include <cstdint>
#include <vector>

namespace engine::gfx {

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height) { resize(width, height); }

  // Holds the whole frame. Keeps the allocation when the size shrinks or stays, so a steady
  // frame size costs no allocation per frame.
  void resize(int width, int height) { holdRows(width, height, 0, height); }
  // Holds rows [firstRow, firstRow + rowCount) of a frame of width × height; what they held
  // before is not kept. The allocation is kept as resize keeps it.
  void holdRows(int width, int height, int firstRow, int rowCount) {
    width_ = width;
    height_ = height;
    firstRow_ = firstRow;
    rowCount_ = rowCount;
    pixels_.resize(static_cast<std::size_t>(width) * rowCount);
  }

  // The frame's size, whatever part of it is held.
  int width() const { return width_; }
  int height() const { return height_; }
  int firstRow() const { return firstRow_; }
  int rowCount() const { return rowCount_; }
  // The frame's pixels this surface holds: all that may be drawn in.
  PixelRect held() const { return {0, firstRow_, width_, firstRow_ + rowCount_}; }
  int strideBytes() const { return width_ * 4; }
  // Row y of the frame, which must be held. One pixel as a little-endian 32-bit word:
  // 0xAARRGGBB, premultiplied.
  std::uint32_t* row(int y) { return pixels_.data() + offsetOf(y); }
  const std::uint32_t* row(int y) const { return pixels_.data() + offsetOf(y); }
  std::uint32_t pixel(int x, int y) const { return row(y)[x]; }
  // The first held row's bytes.
  const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(pixels_.data()); }
  std::uint32_t* data() { return pixels_.data(); }
  // Bytes allocated, held rows or not.
  std::size_t capacityBytes() const { return pixels_.capacity() * sizeof(std::uint32_t); }

 private:
  std::size_t offsetOf(int y) const {
    assert(y >= firstRow_ && y < firstRow_ + rowCount_);
    return static_cast<std::size_t>(y - firstRow_) * width_;
  }

  int width_ = 0;
  int height_ = 0;
  int firstRow_ = 0;
  int rowCount_ = 0;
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
