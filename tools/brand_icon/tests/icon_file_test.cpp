// The icon file as Windows reads it (directory, bitmap headers, palettes, masks) and the colour
// reduction behind its 4- and 8-bit images, on small surfaces made for each case.
#include "icon_file.h"
#include "color_quantizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace brand {
namespace {

std::uint32_t read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

std::uint16_t read16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint16_t value = 0;
  std::memcpy(&value, bytes.data() + at, 2);
  return value;
}

// Opaque where x + y is even, fully transparent elsewhere, in up to `colours` colours.
engine::gfx::Surface checkerboard(int side, int colours) {
  engine::gfx::Surface surface(side, side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const auto shade = static_cast<std::uint32_t>((x * colours / side) * 255 / std::max(1, colours - 1));
      surface.row(y)[x] = (x + y) % 2 == 0 ? 0xFF000000u | shade << 16 | 0x40 : 0;
    }
  }
  return surface;
}

TEST(ColorQuantizer, KeepsEveryColourWhenThereAreFewerThanThePalette) {
  const PalettedImage paletted = quantize(checkerboard(8, 4), 16);
  std::set<std::uint32_t> palette(paletted.palette.begin(), paletted.palette.end());
  EXPECT_EQ(palette, (std::set<std::uint32_t>{0x000040, 0x550040, 0xAA0040, 0xFF0040}));
}

TEST(ColorQuantizer, NeverExceedsThePaletteAndMapsToTheNearestEntry) {
  engine::gfx::Surface ramp(256, 1);
  for (int x = 0; x < 256; ++x) ramp.row(0)[x] = 0xFF000000u | static_cast<std::uint32_t>(x) << 8;
  const PalettedImage paletted = quantize(ramp, 16);
  ASSERT_LE(paletted.palette.size(), 16u);
  for (int x = 0; x < 256; ++x) {
    const int green = static_cast<int>((paletted.palette[paletted.indices[x]] >> 8) & 0xFF);
    EXPECT_LE(std::abs(green - x), 16) << x;
  }
}

struct BitmapCase {
  int bits;
  std::uint32_t paletteEntries;
  std::size_t colorRowBytes;
};

class BitmapIconImageTest : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapIconImageTest, HeaderPaletteAndMaskAsWindowsReadsThem) {
  const int side = 16;
  const IconImage image = bitmapIconImage(checkerboard(side, 4), GetParam().bits);
  EXPECT_EQ(read32(image.data, 0), 40u);
  EXPECT_EQ(read32(image.data, 4), 16u);
  EXPECT_EQ(read32(image.data, 8), 32u);  // colour rows and mask together
  EXPECT_EQ(read16(image.data, 14), GetParam().bits);
  const std::size_t maskRowBytes = 4;  // 16 one-bit pixels, padded to a 32-bit word
  const std::size_t expectedSize =
      40 + 4 * GetParam().paletteEntries + (GetParam().colorRowBytes + maskRowBytes) * side;
  ASSERT_EQ(image.data.size(), expectedSize);
  // The mask's bottom row comes first; its first pixel (x 0, y 15) is transparent, the next opaque.
  const std::size_t mask = expectedSize - maskRowBytes * side;
  EXPECT_EQ(image.data[mask], 0b10101010);
}

INSTANTIATE_TEST_SUITE_P(Depths, BitmapIconImageTest,
                         ::testing::Values(BitmapCase{4, 16, 8}, BitmapCase{8, 256, 16}, BitmapCase{32, 0, 64}),
                         [](const auto& info) { return std::to_string(info.param.bits) + "Bits"; });

TEST(IconFile, DirectoryPointsAtEachImageInOrder) {
  const std::vector<IconImage> images{{256, 32, std::vector<std::uint8_t>(5, 1)},
                                      {16, 4, std::vector<std::uint8_t>(3, 2)}};
  const std::vector<std::uint8_t> file = iconFile(images);
  EXPECT_EQ(read16(file, 2), 1);  // icons
  EXPECT_EQ(read16(file, 4), 2);
  // 256 is written as 0; a 16-colour image says so, others say 0.
  EXPECT_EQ(file[6], 0);
  EXPECT_EQ(file[6 + 16], 16);
  EXPECT_EQ(file[6 + 16 + 2], 16);
  EXPECT_EQ(read32(file, 6 + 12), 6u + 2 * 16);
  EXPECT_EQ(read32(file, 6 + 16 + 12), 6u + 2 * 16 + 5);
  EXPECT_EQ(file.size(), 6u + 2 * 16 + 5 + 3);
  EXPECT_EQ(file.back(), 2);
}

}  // namespace
}  // namespace brand
