/*
 * Reads the big-endian structures of a font collection and rebuilds one face as a file of its own.
 * Finding a face and extracting it both go through faceTables, which checks the directory and each
 * table's extent against the input size; the copying and comparing after it rely on that and check
 * no bounds again. Nothing here keeps state, and malformed input gives an empty optional, zero or
 * false.
 */
#include <embedder/font_collection_face.h>

#include <algorithm>
#include <cstring>

namespace engine::embedder {

namespace {

constexpr std::size_t kOffsetTableSize = 12;
constexpr std::size_t kTableRecordSize = 16;

std::optional<std::uint32_t> read32(std::span<const std::uint8_t> bytes, std::size_t at) {
  // The position is tested first so that the subtraction cannot wrap, as at + 4 could. With 10
  // bytes and at = 7, 3 remain and the read is refused.
  if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
  return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) | (std::uint32_t(bytes[at + 2]) << 8) |
         std::uint32_t(bytes[at + 3]);
}

std::optional<std::uint16_t> read16(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (at > bytes.size() || bytes.size() - at < 2) return std::nullopt;
  return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// Checks no bounds: the caller must have sized out to hold at + 4 bytes.
void write32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<std::uint8_t>(value >> 24);
  out[at + 1] = static_cast<std::uint8_t>(value >> 16);
  out[at + 2] = static_cast<std::uint8_t>(value >> 8);
  out[at + 3] = static_cast<std::uint8_t>(value);
}

struct TableRecord {
  std::uint32_t tag, checksum, offset, length;
};

// The face's offset table position and its table records, checked against the file's size.
std::optional<std::pair<std::size_t, std::vector<TableRecord>>> faceTables(std::span<const std::uint8_t> collection,
                                                                           int face) {
  if (face < 0 || face >= fontCollectionFaceCount(collection)) return std::nullopt;
  // The face offsets follow the 12-byte collection header, 4 bytes each: face 2 is read at 12 + 8
  // = 20.
  auto faceOffset = read32(collection, 12 + 4 * static_cast<std::size_t>(face));
  if (!faceOffset || *faceOffset > collection.size() || collection.size() - *faceOffset < kOffsetTableSize) {
    return std::nullopt;
  }
  auto count = read16(collection, *faceOffset + 4);
  if (!count) return std::nullopt;
  std::vector<TableRecord> records;
  for (std::size_t i = 0; i < *count; ++i) {
    std::size_t at = *faceOffset + kOffsetTableSize + i * kTableRecordSize;
    auto tag = read32(collection, at), checksum = read32(collection, at + 4);
    auto offset = read32(collection, at + 8), length = read32(collection, at + 12);
    if (!tag || !checksum || !offset || !length) return std::nullopt;
    // Table offsets count from the start of the collection, not of the face, so they are checked
    // against the whole input.
    if (*offset > collection.size() || collection.size() - *offset < *length) return std::nullopt;
    records.push_back({*tag, *checksum, *offset, *length});
  }
  return std::pair{static_cast<std::size_t>(*faceOffset), std::move(records)};
}

}  // namespace

// An input shorter than 4 bytes reads as an empty optional, which equals no tag, so the answer is
// false.
bool isFontCollection(std::span<const std::uint8_t> file) { return read32(file, 0) == fontTag('t', 't', 'c', 'f'); }

int fontCollectionFaceCount(std::span<const std::uint8_t> collection) {
  if (!isFontCollection(collection)) return 0;
  auto count = read32(collection, 8);
  // The read at 8 succeeded, so the size is at least 12 and the subtraction cannot wrap. A
  // 100-byte input has room for 22 offsets; a count of 23 gives 0 faces.
  if (!count || *count > (collection.size() - 12) / 4) return 0;
  return static_cast<int>(*count);
}

std::optional<int> findCollectionFace(std::span<const std::uint8_t> collection, std::uint32_t tag,
                                      std::span<const std::uint8_t> tableBytes) {
  for (int face = 0; face < fontCollectionFaceCount(collection); ++face) {
    auto tables = faceTables(collection, face);
    // A malformed face is passed over and the later ones are still searched.
    if (!tables) continue;
    for (const auto& record : tables->second) {
      if (record.tag != tag || record.length != tableBytes.size()) continue;
      // Equal lengths were required above, so the comparison stays within the record. When faces
      // share the table, the lowest index wins.
      if (std::equal(tableBytes.begin(), tableBytes.end(), collection.begin() + record.offset)) return face;
    }
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> extractCollectionFace(std::span<const std::uint8_t> collection, int face) {
  auto tables = faceTables(collection, face);
  if (!tables) return std::nullopt;
  const auto& [faceOffset, records] = *tables;

  const std::size_t directorySize = kOffsetTableSize + records.size() * kTableRecordSize;
  std::size_t total = directorySize;
  // Rounds each table up to 4 bytes. Tables of 5 and 8 bytes take 8 each after a directory of 12 +
  // 32 = 44, so the total is 60.
  for (const auto& record : records) total += (record.length + 3) & ~std::size_t{3};

  // The zero fill supplies the padding between tables.
  std::vector<std::uint8_t> out(total, 0);
  // The offset table (sfnt version, table count, search hints) is copied as it is.
  std::memcpy(out.data(), collection.data() + faceOffset, kOffsetTableSize);
  std::size_t next = directorySize;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& record = records[i];
    const std::size_t at = kOffsetTableSize + i * kTableRecordSize;
    write32(out, at, record.tag);
    write32(out, at + 4, record.checksum);
    // Only the offset changes; the table's bytes are copied unaltered, so its checksum still
    // holds.
    write32(out, at + 8, static_cast<std::uint32_t>(next));
    write32(out, at + 12, record.length);
    std::memcpy(out.data() + next, collection.data() + record.offset, record.length);
    // Must round exactly as the total did, or the copies would run past the end of out.
    next += (record.length + 3) & ~std::size_t{3};
  }
  return out;
}

}  // namespace engine::embedder
