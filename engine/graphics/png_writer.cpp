#include "png_writer.h"

#include <cstdint>
#include <vector>

// The one place stb_image_write's implementation is compiled. On Windows it is told that file
// names are UTF-8, so that it converts them and opens the file with the wide-character call;
// otherwise a name with accents would go through the ANSI code page.
#if defined(_WIN32)
#define STBIW_WINDOWS_UTF8
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine::gfx {

bool writePng(const Surface& surface, const std::string& path) {
  const int width = surface.width(), height = surface.height();
  if (width <= 0 || height <= 0) return false;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  std::uint8_t* out = rgba.data();
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = surface.row(y);
    for (int x = 0; x < width; ++x, out += 4) {
      std::uint32_t p = row[x];
      std::uint32_t a = p >> 24;
      // Un-premultiply with rounding: c·255/a to the nearest, capped in case a channel exceeds
      // its alpha (which a premultiplied pixel never should).
      auto channel = [a](std::uint32_t c) -> std::uint8_t {
        if (a == 0) return 0;
        std::uint32_t v = (c * 255 + a / 2) / a;
        return static_cast<std::uint8_t>(v > 255 ? 255 : v);
      };
      out[0] = channel((p >> 16) & 0xFF);
      out[1] = channel((p >> 8) & 0xFF);
      out[2] = channel(p & 0xFF);
      out[3] = static_cast<std::uint8_t>(a);
    }
  }
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace engine::gfx
