#include <text/glyph_cache.h>

#include <algorithm>
#include <cmath>

namespace engine::text {

namespace {

// What an entry costs beyond its coverage: the slot, its hash node and bucket share.
constexpr std::size_t kEntryOverhead = 96;
// A buffer this much larger than what it holds is still reused: the heap rounds small blocks up
// to about this anyway.
constexpr std::size_t kSmallBuffer = 64;
// Far beyond any text or icon on a screen; it keeps a runaway size from overflowing the key.
constexpr float kMaxPixelSize = 4096;

}  // namespace

std::size_t GlyphCache::KeyHash::operator()(const Key& key) const {
  // A 64-bit mix (the finaliser of MurmurHash3) over the packed fields; the standard hash of
  // an integer is the identity, which clusters glyph ids of one face into few buckets.
  std::uint64_t h = reinterpret_cast<std::uintptr_t>(key.face);
  h ^= (std::uint64_t(key.glyph) << 32) ^ (std::uint64_t(key.sizeSixtyFourths) << 2) ^ key.subpixelStep;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return static_cast<std::size_t>(h);
}

GlyphCache::GlyphCache(Limits limits) : limits_(limits) {
  limits_.maxEntries = std::max<std::size_t>(1, limits_.maxEntries);
  slots_.reserve(limits_.maxEntries);
  freeSlots_.reserve(limits_.maxEntries);
  map_.reserve(limits_.maxEntries);
}

const CachedGlyph& GlyphCache::glyph(const FontFace& face, GlyphId id, float devicePixelSize, int subpixelStep) {
  const Key key{&face, id, static_cast<std::uint32_t>(std::clamp(devicePixelSize, 0.f, kMaxPixelSize) * 64 + 0.5f),
                static_cast<std::uint32_t>(std::clamp(subpixelStep, 0, kSubpixelSteps - 1))};
  if (auto found = map_.find(key); found != map_.end()) {
    ++hits_;
    if (newest_ != found->second) {
      unlink(found->second);
      pushNewest(found->second);
    }
    return slots_[found->second].glyph;
  }
  ++misses_;

  const float emPixels = key.sizeSixtyFourths / 64.f;
  const float shiftX = float(key.subpixelStep) / kSubpixelSteps;
  const GlyphBox box = face.glyphBox(id, emPixels, shiftX);
  const std::size_t coverageBytes = std::size_t(box.width) * std::size_t(box.height);
  const std::size_t charge = coverageBytes + kEntryOverhead;
  // Always keep room for the glyph being asked for, even one larger than the whole budget.
  while (oldest_ != kNone && (map_.size() >= limits_.maxEntries || bytesUsed_ + charge > limits_.maxBytes)) {
    evict(oldest_);
  }

  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.key = key;
  slot.charge = charge;
  slot.glyph.box = box;
  slot.glyph.serial = ++lastSerial_;
  // A buffer much larger than this glyph's is let go rather than reused: each slot would keep
  // the largest glyph it ever held, and a cache that turns over would grow towards its entry
  // limit times the largest glyph, however small its budget.
  std::vector<std::uint8_t>& coverage = slot.glyph.coverage;
  if (coverage.capacity() > 2 * coverageBytes + kSmallBuffer) std::vector<std::uint8_t>().swap(coverage);
  coverage.assign(coverageBytes, 0);
  if (coverageBytes) face.rasterize(id, emPixels, shiftX, slot.glyph.coverage.data(), box.width);
  map_.emplace(key, index);
  bytesUsed_ += charge;
  pushNewest(index);
  return slot.glyph;
}

void GlyphCache::forgetFace(const FontFace& face) {
  for (std::uint32_t i = oldest_; i != kNone;) {
    const std::uint32_t next = slots_[i].newer;
    if (slots_[i].key.face == &face) evict(i);
    i = next;
  }
}

void GlyphCache::clear() {
  while (oldest_ != kNone) evict(oldest_);
}

void GlyphCache::unlink(std::uint32_t index) {
  Slot& slot = slots_[index];
  if (slot.newer != kNone)
    slots_[slot.newer].older = slot.older;
  else
    newest_ = slot.older;
  if (slot.older != kNone)
    slots_[slot.older].newer = slot.newer;
  else
    oldest_ = slot.newer;
  slot.newer = slot.older = kNone;
}

void GlyphCache::pushNewest(std::uint32_t index) {
  Slot& slot = slots_[index];
  slot.older = newest_;
  slot.newer = kNone;
  if (newest_ != kNone) slots_[newest_].newer = index;
  newest_ = index;
  if (oldest_ == kNone) oldest_ = index;
}

void GlyphCache::evict(std::uint32_t index) {
  unlink(index);
  map_.erase(slots_[index].key);
  bytesUsed_ -= slots_[index].charge;
  freeSlots_.push_back(index);
}

}  // namespace engine::text
