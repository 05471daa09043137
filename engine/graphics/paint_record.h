// PaintRecord: what one frame's drawing calls were, in order, without their pixels: for each
// call a fingerprint of everything that decides its pixels (the shape, colour, opacity,
// translation, scale, the mask or image it draws) and the device pixels it may touch within
// its clip.
//
// Two frames whose records agree, call for call, over a pixel have painted that pixel alike;
// that is what lets a frame repaint only where its record differs from the last one
// (damage_between.h). A pixel's value depends only on the calls whose bounds hold it, so the
// bounds must never be smaller than what the call writes; they may be larger.
#pragma once

#include <graphics/pixel_rect.h>

#include <bit>
#include <cstdint>
#include <span>
#include <vector>

namespace engine::gfx {

// A 64-bit fingerprint built from the values that decide a drawing call's pixels.
class OpHash {
 public:
  explicit OpHash(std::uint32_t kind) { mix(kind); }
  OpHash& add(std::uint64_t v) {
    mix(v);
    return *this;
  }
  OpHash& add(float v) { return add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v))); }
  OpHash& add(const Rect& r) { return add(r.x).add(r.y).add(r.width).add(r.height); }
  OpHash& add(Point p) { return add(p.x).add(p.y); }
  OpHash& addBytes(std::span<const std::uint8_t> bytes);
  std::uint64_t value() const { return h_; }

 private:
  void mix(std::uint64_t v) {
    // Multiply-xorshift: every input bit reaches every output bit.
    h_ = (h_ ^ v) * 0x9E3779B97F4A7C15ull;
    h_ ^= h_ >> 29;
  }
  std::uint64_t h_ = 0xCBF29CE484222325ull;
};

class PaintRecord {
 public:
  // The pixels a call replaces, whatever lay beneath them: an opaque fill's inside as two
  // rectangles (a rounded box clear of its corners, across and down), the clip of a clear.
  // Empty for anything that blends.
  struct Opaque {
    PixelRect across, down;
    bool holds(const PixelRect& r) const { return contains(across, r) || contains(down, r); }

   private:
    static bool contains(const PixelRect& outer, const PixelRect& r) {
      return !r.empty() && outer.x0 <= r.x0 && outer.y0 <= r.y0 && r.x1 <= outer.x1 && r.y1 <= outer.y1;
    }
  };
  struct Op {
    std::uint64_t hash;
    PixelRect bounds;
    Opaque opaque = {};
    // Two calls are alike when they draw alike: what they replace follows from that.
    friend bool operator==(const Op& a, const Op& b) { return a.hash == b.hash && a.bounds == b.bounds; }
  };

  void clear() {
    ops_.clear();
    groups_.clear();
  }
  void add(std::uint64_t hash, const PixelRect& bounds, const Opaque& opaque = {}) {
    ops_.push_back({hash, bounds, opaque});
    if (!groups_.empty()) groups_.back() = groups_.back().united(bounds);
  }
  std::span<const Op> ops() const { return ops_; }
  std::size_t size() const { return ops_.size(); }
  // The last call that replaces every pixel of the rectangle: nothing recorded before it shows
  // there. 0 (the first call) when none does.
  std::size_t lastOpaqueOver(const PixelRect& r) const;
  // The last call that may touch a pixel of the rectangle; none (the size) when none does.
  std::size_t lastMeeting(const PixelRect& r) const;
  // Appends calls of an earlier record that a place would record again alike, with the pixels
  // they may touch (which count for the enclosing group).
  void replay(std::span<const Op> ops, const PixelRect& bounds) {
    ops_.insert(ops_.end(), ops.begin(), ops.end());
    if (!groups_.empty()) groups_.back() = groups_.back().united(bounds);
  }
  // The `count` calls from `at` replaced by these (a part of the frame recorded again).
  void splice(std::size_t at, std::size_t count, std::span<const Op> ops);
  void swap(PaintRecord& other) noexcept {
    ops_.swap(other.ops_);
    groups_.swap(other.groups_);
  }

  // Groups nest: the calls between openGroup and its closeGroup are one component's, and
  // closeGroup returns the pixels they may touch (which also count for the enclosing group).
  void openGroup() { groups_.emplace_back(); }
  PixelRect closeGroup();

 private:
  std::vector<Op> ops_;
  std::vector<PixelRect> groups_;
};

}  // namespace engine::gfx
