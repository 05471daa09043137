#include "screen_capture.h"

#include <graphics/png_writer.h>

#include <sstream>

namespace host_test {

ScreenCapture captureClientOnScreen(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  // A client rectangle starts at (0, 0), so right and bottom are its width and height; only the
  // origin needs converting.
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  HDC screen = GetDC(nullptr);
  ScreenCapture capture = window_testing::captureFrom(screen, origin.x, origin.y, client.right, client.bottom);
  ReleaseDC(nullptr, screen);
  return capture;
}

std::size_t countDifferences(const ScreenCapture& capture, const std::vector<std::uint32_t>& reference,
                             std::string* first) {
  // Unequal sizes give a nonzero count and leave first untouched.
  if (capture.pixels.size() != reference.size()) return reference.size() + capture.pixels.size();
  std::size_t differing = 0;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    if (capture.pixels[i] == reference[i]) continue;
    if (differing++ == 0 && first) {
      std::ostringstream text;
      // Index 250 at width 100 prints (50, 2), in decimal because std::hex comes later.
      text << "first at (" << i % capture.width << ", " << i / capture.width << "): screen " << std::hex
           << capture.pixels[i] << ", headless " << reference[i];
      *first = text.str();
    }
  }
  return differing;
}

void saveCapture(const ScreenCapture& capture, const std::string& path) {
  std::vector<std::uint32_t> opaque(capture.pixels);
  // lastFrame() clears the top byte, which as PNG alpha would mean transparent.
  for (auto& pixel : opaque) pixel |= 0xFF000000u;
  engine::gfx::writePng(reinterpret_cast<const std::uint8_t*>(opaque.data()), capture.width, capture.height,
                        capture.width * 4, path);
}

}  // namespace host_test
