// PNG export: straight alpha on the way out, read back with stb_image; file names with accents.
#include <graphics/png_writer.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace engine::gfx {
namespace {

// Builds small surfaces or raw BGRA buffers of known premultiplied pixels, has them written as
// PNG, and decodes the result with stb_image to compare it byte for byte with the expected
// straight RGBA. File tests write into the system's temporary folder, read the bytes back and
// delete the file before decoding. The in-memory test decodes the encoder's bytes directly.
// Refused input must give false from the file writer and an empty vector from the encoder.
std::string utf8(const std::filesystem::path& path) {
  std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

TEST(PngWriter, WritesStraightRgbaThatReadsBack) {
  Surface surface(4, 1);
  surface.row(0)[0] = 0xFFFF0000u;  // opaque red
  surface.row(0)[1] = 0x80008000u;  // half-transparent green, premultiplied
  surface.row(0)[2] = 0x00000000u;
  // The fractions pin the rounding: 63.75 becomes 64, 127.5 becomes 128 and 191.25 becomes 191,
  // where truncation would give 63 and 127.
  surface.row(0)[3] = 0x40102030u;  // 16·255/64 = 63.75, 32·255/64 = 127.5, 48·255/64 = 191.25
  const std::filesystem::path path = std::filesystem::temp_directory_path() / u8"graphics_test_état_capture.png";
  ASSERT_TRUE(writePng(surface, utf8(path)));

  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file.good());
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Windows will not delete a file that is still open this way, so the stream is closed before the
  // remove.
  file.close();
  std::filesystem::remove(path);
  int width = 0, height = 0, channels = 0;
  // The final 4 asks for RGBA whatever channels the file stores, so this 4 × 1 image decodes to 16
  // bytes.
  unsigned char* rgba =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 1);
  const std::vector<unsigned char> expected = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 0, 0, 64, 128, 191, 64};
  EXPECT_EQ(std::vector<unsigned char>(rgba, rgba + 16), expected);
  stbi_image_free(rgba);
}

// The same file in memory, for formats that embed a PNG; nothing for an empty surface.
TEST(PngWriter, EncodesInMemoryWhatTheFileWouldHold) {
  Surface surface(2, 1);
  surface.row(0)[0] = 0xFF0000FFu;  // opaque blue
  surface.row(0)[1] = 0x80800000u;  // half-transparent red, premultiplied
  const std::vector<std::uint8_t> png = encodePng(surface);
  int width = 0, height = 0, channels = 0;
  unsigned char* rgba = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 4);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 1);
  const std::vector<unsigned char> expected = {0, 0, 255, 255, 255, 0, 0, 128};
  EXPECT_EQ(std::vector<unsigned char>(rgba, rgba + 8), expected);
  stbi_image_free(rgba);
  EXPECT_TRUE(encodePng(Surface()).empty());
}

// Pixels held outside a Surface, rows padded: the padding is not part of the image.
TEST(PngWriter, WritesPixelsWithAStride) {
  // Bytes run B, G, R, A, so 80 00 00 80 is half-transparent premultiplied blue and reads back as
  // 0, 0, 255, 128.
  const std::uint8_t bgra[] = {0x00, 0x00, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x80, 0xEE, 0xEE, 0xEE, 0xEE,   // row 0
                               0x00, 0x40, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0xEE, 0xEE, 0xEE, 0xEE};  // row 1
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "graphics_test_stride.png";
  // The stride is in bytes: two pixels of 4 plus 4 of padding make 12. If the 0xEE padding leaked
  // in, row 1 would start with it.
  ASSERT_TRUE(writePng(bgra, 2, 2, 12, utf8(path)));
  int width = 0, height = 0, channels = 0;
  std::ifstream file(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  file.close();
  std::filesystem::remove(path);
  unsigned char* rgba =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
  ASSERT_NE(rgba, nullptr);
  const std::vector<unsigned char> expected = {255, 0, 0, 255, 0, 0, 255, 128, 0, 255, 0, 64, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<unsigned char>(rgba, rgba + 16), expected);
  stbi_image_free(rgba);
  // Two pixels need 8 bytes, so a stride of 4 would make rows overlap.
  EXPECT_FALSE(writePng(bgra, 2, 2, 4, utf8(path))) << "a stride shorter than a row";
}

TEST(PngWriter, FailsOnAnEmptySurfaceOrAMissingFolder) {
  EXPECT_FALSE(writePng(Surface(), utf8(std::filesystem::temp_directory_path() / "graphics_test_empty.png")));
  // This surface has pixels, so only the missing folder can cause the failure; the writer is
  // expected not to create it.
  Surface surface(2, 2);
  EXPECT_FALSE(writePng(surface, utf8(std::filesystem::temp_directory_path() / "no such folder" / "x.png")));
}

}  // namespace
}  // namespace engine::gfx
