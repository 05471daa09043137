// SystemFontCache: the system font files handed to the application and still held by it, by
// the face GDI selected. A family without a file for every weight answers several weights with
// one file (Arial 500 is Arial's regular); that file is read (or mapped) once and lent to each
// request.
//
// Only weak references are kept: a file nobody holds any more is read afresh when asked for, and
// the cache adds no memory of its own. After the system's fonts change it is emptied, so that a
// replaced file is not lent from before.
//
// It also remembers the families GDI answered with another face: a family the system lacks is
// lacked at every weight, so the next weight goes straight to the face that served the first.
// Under Wine, where "Arial" is answered with Liberation Sans, that saves four font selections
// for each weight after the first.
#pragma once

#include <embedder/font_file_bytes.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine::embedder {

class SystemFontCache {
 public:
  // Which file a selected face comes from: its face name, its file's size and its 'head' table,
  // which carries the file's checksum and dates.
  struct FaceKey {
    std::wstring face;
    std::uint64_t fileSize = 0;
    std::vector<std::uint8_t> head;
    bool operator==(const FaceKey&) const = default;
  };

  // The file of that face when it was read and is still held somewhere; null otherwise.
  FontFileBytes find(const FaceKey& key);
  void remember(FaceKey key, const FontFileBytes& bytes);
  // Families compared as GDI compares them, without regard to case.
  bool lacks(const std::wstring& family) const;
  void rememberLacking(const std::wstring& family);
  void clear();

 private:
  struct Entry {
    FaceKey key;
    std::weak_ptr<const std::span<const std::uint8_t>> bytes;
  };
  std::vector<Entry> entries_;
  std::vector<std::wstring> lacking_;
};

}  // namespace engine::embedder
