/*
 * Hashes byte runs for call fingerprints, searches the recorded calls from the last backwards,
 * replaces a run of them in place, and closes nested groups.
 */
#include <graphics/paint_record.h>

#include <algorithm>
#include <cstring>

namespace engine::gfx {

OpHash& OpHash::addBytes(std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    mix(word);
  }
  std::uint64_t tail = 0;
  if (i < bytes.size()) std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
  // The length tells apart runs that pad to the same tail, such as {1} and {1, 0}.
  mix(tail ^ (static_cast<std::uint64_t>(bytes.size()) << 56));
  return *this;
}

std::size_t PaintRecord::lastOpaqueOver(const PixelRect& r) const {
  for (std::size_t i = ops_.size(); i-- > 0;) {
    if (ops_[i].opaque.holds(r)) return i;
  }
  return 0;
}

std::size_t PaintRecord::lastMeeting(const PixelRect& r) const {
  for (std::size_t i = ops_.size(); i-- > 0;) {
    if (ops_[i].bounds.intersects(r)) return i;
  }
  return ops_.size();
}

// Overwrites the calls both runs have room for, then inserts or erases the difference: 3 calls
// over 5 overwrite three and erase two. The range must lie within the record, and ops must not
// view this record's own storage.
void PaintRecord::splice(std::size_t at, std::size_t count, std::span<const Op> ops) {
  const std::size_t kept = std::min(count, ops.size());
  std::copy_n(ops.begin(), kept, ops_.begin() + static_cast<std::ptrdiff_t>(at));
  const auto tail = ops_.begin() + static_cast<std::ptrdiff_t>(at + kept);
  if (ops.size() > count) {
    ops_.insert(tail, ops.begin() + static_cast<std::ptrdiff_t>(kept), ops.end());
  } else {
    ops_.erase(tail, tail + static_cast<std::ptrdiff_t>(count - kept));
  }
}

PixelRect PaintRecord::closeGroup() {
  if (groups_.empty()) return {};
  const PixelRect group = groups_.back();
  groups_.pop_back();
  if (!groups_.empty()) groups_.back() = groups_.back().united(group);
  return group;
}

}  // namespace engine::gfx
