/*
 * Turns painted surfaces into the images of an icon file and joins them behind a directory. A PNG
 * image is stored as encoded, while a bitmap image is built as header, palette, colour rows and
 * mask, with the quantizer supplying palette and indices below 32 bits. Everything is appended to
 * byte vectors, so the order of the writes is the file layout. The directory is written first,
 * with offsets computed from the image sizes, and the image data must follow in the same order.
 */
#include "icon_file.h"

#include <graphics/png_writer.h>
#include "color_quantizer.h"

#include <cstddef>

namespace brand {

namespace {

// Appends values low byte first whatever the host's byte order. It keeps a reference, so the
// vector must outlive it.
class LittleEndianWriter {
 public:
  explicit LittleEndianWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void u8(std::uint32_t value) { out_.push_back(static_cast<std::uint8_t>(value)); }
  void u16(std::uint32_t value) {
    u8(value & 0xFF);
    u8(value >> 8);
  }
  void u32(std::uint32_t value) {
    u16(value & 0xFFFF);
    u16(value >> 16);
  }

 private:
  std::vector<std::uint8_t>& out_;
};

// Bitmap rows are padded to whole 32-bit words.
std::size_t rowBytes(int width, int bitsPerPixel) {
  // For example, 48 pixels at 1 bit: (48 + 31) / 32 = 2 words, so 8 bytes rather than 6.
  return (static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32 * 4;
}

// Undoes the premultiplication: a channel of 64 under alpha 128 becomes 64 * 255 / 128 = 127.
// Alpha 0 returns early to avoid dividing by zero, and a channel larger than its alpha is capped
// at 255 so it cannot spill into the next one.
std::uint32_t straightBgra(std::uint32_t premultiplied) {
  const std::uint32_t alpha = premultiplied >> 24;
  if (alpha == 0) return 0;
  std::uint32_t out = alpha << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t value = ((premultiplied >> shift) & 0xFF) * 255 / alpha;
    out |= (value > 255 ? 255 : value) << shift;
  }
  return out;
}

void writeColorRows(std::vector<std::uint8_t>& out, const engine::gfx::Surface& image, int bitsPerPixel,
                    const PalettedImage& paletted) {
  const std::size_t stride = rowBytes(image.width(), bitsPerPixel);
  // Bottom-up, as bitmaps are stored.
  for (int y = image.height() - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(stride, 0);
    for (int x = 0; x < image.width(); ++x) {
      if (bitsPerPixel == 32) {
        const std::uint32_t bgra = straightBgra(image.pixel(x, y));
        for (int byte = 0; byte < 4; ++byte) row[x * 4 + byte] = static_cast<std::uint8_t>(bgra >> (8 * byte));
        continue;
      }
      const std::uint8_t index = paletted.indices[static_cast<std::size_t>(y) * image.width() + x];
      if (bitsPerPixel == 8) {
        row[x] = index;
      } else {
        // Two pixels share a byte, the left one in the high half: indices 3 and 10 give 0x3A.
        row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
}

void writeMaskRows(std::vector<std::uint8_t>& out, const engine::gfx::Surface& image) {
  const std::size_t stride = rowBytes(image.width(), 1);
  for (int y = image.height() - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(stride, 0);
    for (int x = 0; x < image.width(); ++x) {
      // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
      if ((image.pixel(x, y) >> 24) < 128) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
}

}  // namespace

IconImage pngIconImage(const engine::gfx::Surface& image) {
  return IconImage{image.width(), 32, engine::gfx::encodePng(image)};
}

IconImage bitmapIconImage(const engine::gfx::Surface& image, int bitsPerPixel) {
  IconImage icon{image.width(), bitsPerPixel, {}};
  // 16 or 256 entries; 0 at 32 bits skips both the quantizer and the palette loop.
  const int paletteSize = bitsPerPixel == 32 ? 0 : 1 << bitsPerPixel;
  const PalettedImage paletted = paletteSize ? quantize(image, paletteSize) : PalettedImage{};
  const std::size_t colorBytes = rowBytes(image.width(), bitsPerPixel) * image.height();
  const std::size_t maskBytes = rowBytes(image.width(), 1) * image.height();

  LittleEndianWriter header(icon.data);
  header.u32(40);  // BITMAPINFOHEADER
  header.u32(static_cast<std::uint32_t>(image.width()));
  header.u32(static_cast<std::uint32_t>(image.height() * 2));  // the colour rows and the mask
  header.u16(1);
  header.u16(static_cast<std::uint32_t>(bitsPerPixel));
  header.u32(0);  // BI_RGB
  header.u32(static_cast<std::uint32_t>(colorBytes + maskBytes));
  header.u32(0);
  header.u32(0);
  header.u32(0);  // every palette entry is used
  header.u32(0);
  for (int entry = 0; entry < paletteSize; ++entry) {
    // The quantizer may return fewer colours than the depth allows. Black fills the rest, because
    // readers expect the colour rows after a full table.
    const std::uint32_t rgb = entry < static_cast<int>(paletted.palette.size()) ? paletted.palette[entry] : 0;
    header.u32(rgb & 0x00FFFFFF);  // RGBQUAD: blue, green, red, reserved
  }
  writeColorRows(icon.data, image, bitsPerPixel, paletted);
  writeMaskRows(icon.data, image);
  return icon;
}

std::vector<std::uint8_t> iconFile(const std::vector<IconImage>& images) {
  std::vector<std::uint8_t> file;
  LittleEndianWriter writer(file);
  writer.u16(0);
  writer.u16(1);  // icons, not cursors
  writer.u16(static_cast<std::uint32_t>(images.size()));
  // Data starts after the 6-byte header and 16 bytes per entry: with two images the first lies at
  // 38 and, if it holds 5 bytes, the second at 43.
  std::size_t offset = 6 + 16 * images.size();
  for (const IconImage& image : images) {
    writer.u8(image.side >= 256 ? 0 : static_cast<std::uint32_t>(image.side));  // 0 stands for 256
    writer.u8(image.side >= 256 ? 0 : static_cast<std::uint32_t>(image.side));
    writer.u8(image.bitsPerPixel == 4 ? 16 : 0);  // colours in the palette; 0 for 256 or more
    writer.u8(0);
    writer.u16(1);
    writer.u16(static_cast<std::uint32_t>(image.bitsPerPixel));
    writer.u32(static_cast<std::uint32_t>(image.data.size()));
    writer.u32(static_cast<std::uint32_t>(offset));
    offset += image.data.size();
  }
  for (const IconImage& image : images) file.insert(file.end(), image.data.begin(), image.data.end());
  return file;
}

}  // namespace brand
