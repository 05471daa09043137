#include "screen_capture.h"

#include "png_writer.h"

#include <sstream>

namespace host_test {

ScreenCapture captureClientOnScreen(HWND window) {
  ScreenCapture capture;
  RECT client;
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  capture.width = client.right;
  capture.height = client.bottom;
  capture.pixels.resize(static_cast<std::size_t>(capture.width) * capture.height);

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = capture.width;
  info.bmiHeader.biHeight = -capture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, capture.width, capture.height, screen, origin.x, origin.y, SRCCOPY);
  GdiFlush();
  const auto* words = static_cast<const std::uint32_t*>(bits);
  for (std::size_t i = 0; i < capture.pixels.size(); ++i) capture.pixels[i] = words[i] & 0x00FFFFFF;
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return capture;
}

std::size_t countDifferences(const ScreenCapture& capture, const std::vector<std::uint32_t>& reference,
                             std::string* first) {
  if (capture.pixels.size() != reference.size()) return reference.size() + capture.pixels.size();
  std::size_t differing = 0;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    if (capture.pixels[i] == reference[i]) continue;
    if (differing++ == 0 && first) {
      std::ostringstream text;
      text << "first at (" << i % capture.width << ", " << i / capture.width << "): screen " << std::hex
           << capture.pixels[i] << ", headless " << reference[i];
      *first = text.str();
    }
  }
  return differing;
}

void saveCapture(const ScreenCapture& capture, const std::string& path) {
  std::vector<std::uint32_t> opaque(capture.pixels);
  for (auto& pixel : opaque) pixel |= 0xFF000000u;
  engine::gfx::writePng(reinterpret_cast<const std::uint8_t*>(opaque.data()), capture.width, capture.height,
                        capture.width * 4, path);
}

}  // namespace host_test
