#include "system_font_cache.h"

#include <algorithm>
#include <utility>

namespace engine::embedder {

FontFileBytes SystemFontCache::find(const FaceKey& key) {
  // Files given back since are forgotten here: a program asks for a handful of faces, so the
  // list stays as short as the faces held.
  std::erase_if(entries_, [](const Entry& entry) { return entry.bytes.expired(); });
  for (const Entry& entry : entries_) {
    if (entry.key == key) return entry.bytes.lock();
  }
  return nullptr;
}

void SystemFontCache::remember(FaceKey key, const FontFileBytes& bytes) {
  if (bytes) entries_.push_back({std::move(key), bytes});
}

}  // namespace engine::embedder
