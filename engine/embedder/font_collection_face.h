// One face out of a TrueType collection, as a standalone font file.
//
// GDI hands out a collection ('ttcf') whole, and the application ABI passes plain bytes with no
// face index, so the selected face is rebuilt as a single-face file: its table directory with
// offsets rewritten, followed by its tables. The table layout is OpenType's own
// (offset table of 12 bytes, table records of 16, tables 4-byte aligned). Portable code, with no
// Win32 in it, so that it is tested natively too.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine::embedder {

bool isFontCollection(std::span<const std::uint8_t> file);
int fontCollectionFaceCount(std::span<const std::uint8_t> collection);

// The face whose table with this tag holds exactly these bytes (GDI can give the selected
// face's tables, not its index), or nothing.
std::optional<int> findCollectionFace(std::span<const std::uint8_t> collection, std::uint32_t tag,
                                      std::span<const std::uint8_t> tableBytes);

// The face as a standalone file, or nothing when the collection is malformed.
std::optional<std::vector<std::uint8_t>> extractCollectionFace(std::span<const std::uint8_t> collection, int face);

constexpr std::uint32_t fontTag(char a, char b, char c, char d) {
  return (std::uint32_t(std::uint8_t(a)) << 24) | (std::uint32_t(std::uint8_t(b)) << 16) |
         (std::uint32_t(std::uint8_t(c)) << 8) | std::uint32_t(std::uint8_t(d));
}

}  // namespace engine::embedder
