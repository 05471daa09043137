// The Windows icon file format (.ico): a directory of images, each either a PNG (the 256-pixel
// one, as Windows stores it) or a device-independent bitmap with its transparency mask below
// the colour rows. windres copies the images into the executable as the icon group.
#pragma once

#include <graphics/surface.h>

#include <cstdint>
#include <vector>

namespace brand {

struct IconImage {
  int side = 0;          // pixels, square
  int bitsPerPixel = 0;  // 4, 8 or 32
  std::vector<std::uint8_t> data;
};

// The image as a PNG (32 bits with alpha).
IconImage pngIconImage(const engine::gfx::Surface& image);
// The image as a bitmap at 4, 8 (paletted) or 32 bits per pixel (straight alpha), with the AND
// mask set where the pixel is mostly transparent.
IconImage bitmapIconImage(const engine::gfx::Surface& image, int bitsPerPixel);

// The whole file, images in the given order.
std::vector<std::uint8_t> iconFile(const std::vector<IconImage>& images);

}  // namespace brand
