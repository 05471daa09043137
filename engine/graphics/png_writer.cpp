#include <graphics/png_writer.h>

#include <cstdint>
#include <vector>

// The one place stb_image_write's implementation is compiled, with internal linkage so that it
// cannot clash with another copy in the same program. On Windows it is told that file names are
// UTF-8, so that it converts them and opens the file with the wide-character call; otherwise a
// name with accents would go through the ANSI code page.
#if defined(_WIN32)
#define STBIW_WINDOWS_UTF8
#endif
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine::gfx {

namespace {

bool validFrame(const std::uint8_t* pixels, int width, int height, int strideBytes) {
  return pixels != nullptr && width > 0 && height > 0 && strideBytes >= width * 4;
}

// PNG holds straight alpha in RGBA order.
std::vector<std::uint8_t> straightRgba(const std::uint8_t* bgraPremultiplied, int width, int height, int strideBytes) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  std::uint8_t* out = rgba.data();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = bgraPremultiplied + static_cast<std::size_t>(y) * strideBytes;
    for (int x = 0; x < width; ++x, in += 4, out += 4) {
      std::uint32_t a = in[3];
      // Un-premultiply with rounding: c·255/a to the nearest, capped in case a channel exceeds
      // its alpha (which a premultiplied pixel never should).
      auto channel = [a](std::uint32_t c) -> std::uint8_t {
        if (a == 0) return 0;
        std::uint32_t v = (c * 255 + a / 2) / a;
        return static_cast<std::uint8_t>(v > 255 ? 255 : v);
      };
      out[0] = channel(in[2]);
      out[1] = channel(in[1]);
      out[2] = channel(in[0]);
      out[3] = static_cast<std::uint8_t>(a);
    }
  }
  return rgba;
}

void appendBytes(void* context, void* data, int size) {
  auto& out = *static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

}  // namespace

bool writePng(const std::uint8_t* bgraPremultiplied, int width, int height, int strideBytes, const std::string& path) {
  if (!validFrame(bgraPremultiplied, width, height, strideBytes)) return false;
  const std::vector<std::uint8_t> rgba = straightRgba(bgraPremultiplied, width, height, strideBytes);
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

std::vector<std::uint8_t> encodePng(const Surface& surface) {
  std::vector<std::uint8_t> png;
  if (!validFrame(surface.bytes(), surface.width(), surface.height(), surface.strideBytes())) return png;
  const std::vector<std::uint8_t> rgba =
      straightRgba(surface.bytes(), surface.width(), surface.height(), surface.strideBytes());
  if (!stbi_write_png_to_func(appendBytes, &png, surface.width(), surface.height(), 4, rgba.data(),
                              surface.width() * 4)) {
    png.clear();
  }
  return png;
}

bool writePng(const Surface& surface, const std::string& path) {
  return writePng(surface.bytes(), surface.width(), surface.height(), surface.strideBytes(), path);
}

}  // namespace engine::gfx
