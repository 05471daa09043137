#include <embedder/system_font_cache.h>

#include <windows.h>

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

bool SystemFontCache::lacks(const std::wstring& family) const {
  return std::any_of(lacking_.begin(), lacking_.end(), [&](const std::wstring& known) {
    return CompareStringOrdinal(known.c_str(), -1, family.c_str(), -1, TRUE) == CSTR_EQUAL;
  });
}

void SystemFontCache::rememberLacking(const std::wstring& family) {
  if (!lacks(family)) lacking_.push_back(family);
}

void SystemFontCache::clear() {
  entries_.clear();
  lacking_.clear();
}

}  // namespace engine::embedder
