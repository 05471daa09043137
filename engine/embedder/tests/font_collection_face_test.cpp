// Collections are built here from two real faces, so that what comes out can be compared with
// the files that went in, table by table.
#include <embedder/font_collection_face.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

namespace engine::embedder {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that can't be opened gives an empty vector, which the size check in SetUp turns into a
// failure.
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Most significant byte first, as font files store numbers: 00 01 00 00 reads as 0x00010000. The
// caller keeps at + 3 inside the bytes.
std::uint32_t read32(const Bytes& bytes, std::size_t at) {
  return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) | (std::uint32_t(bytes[at + 2]) << 8) |
         bytes[at + 3];
}

// Overwrites four bytes that must already exist, in the order read32 expects; the vector never
// grows here.
void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Tag → bytes of every table of a single-face file starting at `start`.
std::map<std::uint32_t, Bytes> tables(const Bytes& file, std::size_t start = 0) {
  std::map<std::uint32_t, Bytes> out;
  const std::size_t count = (file[start + 4] << 8) | file[start + 5];
  for (std::size_t i = 0; i < count; ++i) {
    // A 12-byte header, then 16-byte records of tag, checksum, offset and length, so record 2 of a
    // face at 0 starts at 44.
    const std::size_t record = start + 12 + 16 * i;
    const std::uint32_t offset = read32(file, record + 8), length = read32(file, record + 12);
    // Table offsets count from the start of the file, not from the face's directory, so `start`
    // isn't added.
    out[read32(file, record)] = Bytes(file.begin() + offset, file.begin() + offset + length);
  }
  return out;
}

// A collection of the faces: header, then each face's directory and tables, offsets from the
// start of the collection as the format wants.
Bytes makeCollection(const std::vector<Bytes>& faces) {
  // Room for the header and one directory offset per face: with two faces, 20 bytes, which is
  // where the first directory goes.
  Bytes out(12 + 4 * faces.size(), 0);
  put32(out, 0, fontTag('t', 't', 'c', 'f'));
  put32(out, 4, 0x00010000);
  put32(out, 8, static_cast<std::uint32_t>(faces.size()));
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const Bytes& face = faces[f];
    const std::size_t directory = out.size();
    put32(out, 12 + 4 * f, static_cast<std::uint32_t>(directory));
    const std::size_t count = (face[4] << 8) | face[5];
    // The directory is copied with the offsets of the original file; the loop below replaces each
    // one as its table is placed.
    out.insert(out.end(), face.begin(), face.begin() + 12 + 16 * count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t record = 12 + 16 * i;
      const std::uint32_t offset = read32(face, record + 8), length = read32(face, record + 12);
      // The current end is a multiple of four here, because the header, the directories and the
      // padded tables all are.
      put32(out, directory + record + 8, static_cast<std::uint32_t>(out.size()));
      out.insert(out.end(), face.begin() + offset, face.begin() + offset + length);
      while (out.size() % 4) out.push_back(0);
    }
  }
  return out;
}

class FontCollectionFaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    faces_ = {readFile(EMBEDDER_TEST_FONT_DIR "/dejavu/DejaVuSans.ttf"),
              readFile(EMBEDDER_TEST_FONT_DIR "/liberation2/LiberationSans-Regular.ttf")};
    // A fatal failure in SetUp keeps the test body from running on missing fonts.
    for (const auto& face : faces_) ASSERT_GT(face.size(), 1000u);
    collection_ = makeCollection(faces_);
  }
  std::vector<Bytes> faces_;
  Bytes collection_;
};

TEST_F(FontCollectionFaceTest, EachFaceComesOutWithTheTablesItWentInWith) {
  ASSERT_TRUE(isFontCollection(collection_));
  ASSERT_EQ(fontCollectionFaceCount(collection_), 2);
  for (int face = 0; face < 2; ++face) {
    SCOPED_TRACE(face);
    auto extracted = extractCollectionFace(collection_, face);
    ASSERT_TRUE(extracted);
    EXPECT_FALSE(isFontCollection(*extracted));
    EXPECT_EQ(read32(*extracted, 0), read32(faces_[face], 0));
    // Compared by tag and content, so the extracted file may order or pad its tables differently.
    EXPECT_EQ(tables(*extracted), tables(faces_[face]));
  }
}

TEST_F(FontCollectionFaceTest, TheSelectedFaceIsFoundByOneOfItsTables) {
  const std::uint32_t name = fontTag('n', 'a', 'm', 'e');
  for (int face = 0; face < 2; ++face) {
    EXPECT_EQ(findCollectionFace(collection_, name, tables(faces_[face])[name]), face);
  }
  Bytes changed = tables(faces_[1])[name];
  // The length stays the same, so only a comparison of the bytes themselves can reject this table.
  changed.back() ^= 0xFF;
  EXPECT_EQ(findCollectionFace(collection_, name, changed), std::nullopt);
}

TEST_F(FontCollectionFaceTest, DamagedCollectionsGiveNothing) {
  Bytes tooManyFaces = collection_;
  put32(tooManyFaces, 8, 0x7FFFFFFF);
  Bytes faceBeyondTheEnd = collection_;
  // Byte 16 holds the second face's directory offset; it now points four bytes before the end, too
  // few for a 12-byte directory header.
  put32(faceBeyondTheEnd, 16, static_cast<std::uint32_t>(collection_.size() - 4));
  Bytes tableBeyondTheEnd = collection_;
  // Past the directory's 12-byte header, then 12 bytes into the first record, is that table's
  // length.
  put32(tableBeyondTheEnd, read32(collection_, 12) + 12 + 12, 0x7FFFFFFF);
  // The first directory starts at 20, so the cut at 40 leaves its header and only half of the
  // first record. damagedFace is the face whose extraction must fail.
  const struct {
    const char* name;
    Bytes bytes;
    int damagedFace;
  } cases[] = {
      {"header only", Bytes(collection_.begin(), collection_.begin() + 12), 0},
      {"cut inside the first directory", Bytes(collection_.begin(), collection_.begin() + 40), 0},
      {"more faces than the file has room for", tooManyFaces, 0},
      {"a face directory past the end", faceBeyondTheEnd, 1},
      {"a table longer than the file", tableBeyondTheEnd, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(extractCollectionFace(c.bytes, c.damagedFace), std::nullopt);
  }
}

}  // namespace
}  // namespace engine::embedder
