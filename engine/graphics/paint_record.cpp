#include "paint_record.h"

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
  mix(tail ^ (static_cast<std::uint64_t>(bytes.size()) << 56));
  return *this;
}

PixelRect PaintRecord::boundsSince(std::size_t from) const {
  PixelRect r;
  for (std::size_t i = from; i < ops_.size(); ++i) r = r.united(ops_[i].bounds);
  return r;
}

}  // namespace engine::gfx
