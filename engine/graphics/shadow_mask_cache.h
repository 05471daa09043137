// ShadowMaskCache: the coverage of the small shadows a canvas drew lately, one byte a device
// pixel over each shadow's whole bounds, to draw them again without working them out again.
//
// A shadow's coverage depends only on its rounded box's size and corner radius, its blur and
// where the box falls within a device pixel. A control whose shadow comes and goes (a button
// lifted while the pointer is over it) draws the same one again and again, and working it out
// costs several times more than blending it. The canvas draws every shadow small enough to keep
// (kMaxPixels) from a mask, kept or not, so that a shadow drawn whole and the same shadow
// repainted in part agree pixel for pixel. A few are kept, the least recently drawn replaced.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace engine::gfx {

class ShadowMaskCache {
 public:
  static constexpr std::int64_t kMaxPixels = 64 * 1024;
  static constexpr int kEntries = 8;

  // The shadow's shape in device pixels, bit for bit: the box's half sizes, its radius, σ, the
  // fraction of a pixel its centre lies at, and how many strips its corners are cut into.
  struct Key {
    std::uint32_t halfWidth = 0, halfHeight = 0, radius = 0, sigma = 0, fractionX = 0, fractionY = 0;
    int strips = 0;
    friend bool operator==(const Key&, const Key&) = default;
  };
  // Coverage over [x0, x0 + width) × [y0, y0 + height), in pixels relative to the pixel the box's
  // centre lies in. Rows are worked out as they are first drawn: a shadow repainted in part
  // needs only the rows repainted.
  struct Mask {
    Key key;
    int x0 = 0, y0 = 0, width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
    std::vector<std::uint8_t> rowDone;
    std::uint64_t lastUse = 0;

    std::uint8_t* at(int y, int x) {
      return coverage.data() + (y - y0) * static_cast<std::ptrdiff_t>(width) + (x - x0);
    }
    bool done(int y) const { return rowDone[static_cast<std::size_t>(y - y0)] != 0; }
    void setDone(int y) { rowDone[static_cast<std::size_t>(y - y0)] = 1; }
  };

  // The kept mask for this key, or the least recently used one made over for it: its bounds
  // set, its coverage zero and no row worked out yet.
  Mask& find(const Key& key, int x0, int y0, int width, int height) {
    Mask* oldest = &masks_[0];
    for (Mask& m : masks_) {
      if (!m.coverage.empty() && m.key == key) {
        m.lastUse = ++clock_;
        return m;
      }
      if (m.lastUse < oldest->lastUse) oldest = &m;
    }
    Mask& m = *oldest;
    m.key = key;
    m.x0 = x0;
    m.y0 = y0;
    m.width = width;
    m.height = height;
    m.coverage.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    m.rowDone.assign(static_cast<std::size_t>(height), 0);
    m.lastUse = ++clock_;
    return m;
  }

 private:
  std::array<Mask, kEntries> masks_;
  std::uint64_t clock_ = 0;
};

}  // namespace engine::gfx
