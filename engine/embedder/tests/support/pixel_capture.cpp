/*
 * Copies a rectangle of a device context into a 32-bit bitmap in memory and returns its pixels as
 * plain numbers.
 */
#include "pixel_capture.h"

namespace window_testing {

PixelCapture captureFrom(HDC source, int x, int y, int width, int height) {
  PixelCapture capture;
  capture.width = width;
  capture.height = height;
  capture.pixels.resize(static_cast<std::size_t>(width) * height);

  HDC memory = CreateCompatibleDC(source);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
  // GDI may batch drawing calls; the copy must be finished before the bits are read directly.
  GdiFlush();
  const auto* words = static_cast<const std::uint32_t*>(bits);
  // The top byte carries no colour and is cleared so that captures compare equal. Rows of 32-bit
  // pixels have no padding, so one index covers them all.
  for (std::size_t i = 0; i < capture.pixels.size(); ++i) capture.pixels[i] = words[i] & 0x00FFFFFF;
  // A bitmap can't be deleted while it is selected into a context.
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  return capture;
}

}  // namespace window_testing
