// make_brand_icon OUTPUT.ico: the executable's icon, drawn with the canvas at each size.
//
// Ten images, as Windows picks among them by size and display depth: 256 × 256 at 32 bits as
// PNG, and 48, 32 and 16 pixels each at 4, 8 and 32 bits per pixel.
#include "brand_mark.h"
#include "icon_file.h"

#include <cstdio>
#include <fstream>

namespace {

engine::gfx::Surface brandMark(int side) {
  engine::gfx::Surface surface(side, side);
  brand::paintBrandMark(surface);
  return surface;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_brand_icon OUTPUT.ico\n");
    return 2;
  }
  std::vector<brand::IconImage> images;
  images.push_back(brand::pngIconImage(brandMark(256)));
  for (int bits : {32, 8, 4}) {
    for (int side : {48, 32, 16}) images.push_back(brand::bitmapIconImage(brandMark(side), bits));
  }
  const std::vector<std::uint8_t> file = brand::iconFile(images);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) {
    std::fprintf(stderr, "make_brand_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
