// DamageRegion: the device pixels of a frame that must be repainted and presented, as a few
// rectangles. Each rectangle costs a pass over the tree and a copy to the screen, so rectangles
// that nearly touch are merged, and past a handful the two whose union wastes least are.
#pragma once

#include <graphics/pixel_rect.h>

#include <cstdint>
#include <span>
#include <vector>

namespace engine::gfx {

class DamageRegion {
 public:
  static constexpr std::size_t kMaxRects = 6;
  // Pixels that a merge may add without being counted as waste: a rectangle costs about as
  // much to repaint as a block this size.
  static constexpr std::int64_t kMergeSlack = 64 * 64;

  void add(const PixelRect& rect);
  void clear() { rects_.clear(); }
  bool empty() const { return rects_.empty(); }
  std::span<const PixelRect> rects() const { return rects_; }
  // Pixels covered, counting overlaps once per rectangle (an upper bound).
  std::int64_t area() const;
  PixelRect bounds() const;

 private:
  void mergeCheapestPair();

  std::vector<PixelRect> rects_;
};

}  // namespace engine::gfx
