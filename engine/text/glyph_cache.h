// GlyphCache: rasterised glyphs, kept for reuse under a fixed budget.
//
// A glyph is keyed by its face, its device pixel size, its id and the quarter pixel its pen
// position falls on (glyphs are placed on whole device pixels, and four pre-shifted bitmaps
// keep the spacing of fractional advances). The least recently used glyph goes first when
// either the byte budget or the entry limit would be exceeded.
//
// Everything that a hit touches is allocated up front: the slot table and the hash buckets are
// sized for the entry limit, an evicted slot's pixel buffer is reused by the glyph that takes
// its place (unless it is over twice the size that glyph needs, so that the buffers held stay
// within twice the budget). Drawing text whose glyphs are cached therefore makes no heap
// allocation.
//
// Not thread-safe: it belongs to the loop thread that paints.
#pragma once

#include <text/font_face.h>

#include <graphics/surface.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine::text {

struct CachedGlyph {
  GlyphBox box;  // relative to the pen on the baseline, device pixels
  std::vector<std::uint8_t> coverage;
  // Different for every glyph the cache rasterises, so that a paint record can name the mask.
  std::uint64_t serial = 0;

  gfx::AlphaMaskView mask() const { return {coverage.data(), box.width, box.height, box.width, serial}; }
};

class GlyphCache {
 public:
  static constexpr int kSubpixelSteps = 4;

  struct Limits {
    std::size_t maxBytes = 4u << 20;
    std::size_t maxEntries = 4096;
  };

  explicit GlyphCache(Limits limits);
  GlyphCache() : GlyphCache(Limits{}) {}
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  // Valid until the next call to glyph(). The face must stay alive while its glyphs are cached
  // (faces live as long as their FontCollection; call forgetFace before dropping one earlier).
  const CachedGlyph& glyph(const FontFace& face, GlyphId id, float devicePixelSize, int subpixelStep);
  void forgetFace(const FontFace& face);
  // Drops every glyph, for when the faces themselves are replaced.
  void clear();

  std::size_t entryCount() const { return map_.size(); }
  // Coverage bytes plus a fixed charge per entry for its bookkeeping.
  std::size_t bytesUsed() const { return bytesUsed_; }
  std::uint64_t hits() const { return hits_; }
  std::uint64_t misses() const { return misses_; }

 private:
  struct Key {
    const FontFace* face;
    GlyphId glyph;
    std::uint32_t sizeSixtyFourths;  // device em size in 1/64 px, so near-equal floats share
    std::uint32_t subpixelStep;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  struct Slot {
    Key key{};
    CachedGlyph glyph;
    std::size_t charge = 0;
    std::uint32_t newer = kNone;
    std::uint32_t older = kNone;
  };

  void unlink(std::uint32_t slot);
  void pushNewest(std::uint32_t slot);
  void evict(std::uint32_t slot);

  Limits limits_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::unordered_map<Key, std::uint32_t, KeyHash> map_;
  std::uint32_t newest_ = kNone;
  std::uint32_t oldest_ = kNone;
  std::size_t bytesUsed_ = 0;
  std::uint64_t hits_ = 0;
  std::uint64_t misses_ = 0;
  std::uint64_t lastSerial_ = 0;
};

}  // namespace engine::text
