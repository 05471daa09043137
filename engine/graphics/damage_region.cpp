/*
 * Keeps a short list of rectangles that together cover every pixel added. Adding one absorbs
 * stored rectangles that are cheap to join, and when the list is still too long the cheapest pair
 * is merged and added again.
 */
#include <graphics/damage_region.h>

#include <limits>

namespace engine::gfx {

namespace {

// What merging two rectangles costs in pixels repainted that neither needed.
std::int64_t waste(const PixelRect& a, const PixelRect& b) {
  // The overlap is added back because both areas counted it: 10 × 10 squares shifted by 5 across
  // give 150 − 100 − 100 + 50 = 0.
  return a.united(b).area() - a.area() - b.area() + a.intersected(b).area();
}

}  // namespace

void DamageRegion::add(const PixelRect& rect) {
  if (rect.empty()) return;
  PixelRect grown = rect;
  // Merging may make the rectangle reach others; go on until none is worth taking in.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < rects_.size(); ++i) {
      if (waste(rects_[i], grown) > kMergeSlack) continue;
      grown = grown.united(rects_[i]);
      rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
      merged = true;
      // The erase shifted the indices and grown is larger, so the scan restarts.
      break;
    }
  }
  rects_.push_back(grown);
  while (rects_.size() > kMaxRects) mergeCheapestPair();
}

void DamageRegion::mergeCheapestPair() {
  std::size_t bestA = 0, bestB = 1;
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  for (std::size_t a = 0; a < rects_.size(); ++a) {
    for (std::size_t b = a + 1; b < rects_.size(); ++b) {
      if (std::int64_t w = waste(rects_[a], rects_[b]); w < best) {
        best = w;
        bestA = a;
        bestB = b;
      }
    }
  }
  const PixelRect merged = rects_[bestA].united(rects_[bestB]);
  // bestB is the larger index; erasing it first keeps bestA valid.
  rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestB));
  rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestA));
  // Two rectangles left and at most one returns, so this call stays within kMaxRects.
  add(merged);
}

std::int64_t DamageRegion::area() const {
  std::int64_t total = 0;
  for (const PixelRect& r : rects_) total += r.area();
  return total;
}

PixelRect DamageRegion::bounds() const {
  PixelRect r;
  for (const PixelRect& rect : rects_) r = r.united(rect);
  return r;
}

}  // namespace engine::gfx
