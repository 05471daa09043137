// Pixels read back from a device context (a window's own, or the screen's), for comparing what a
// window shows with what it should show.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace window_testing {

struct PixelCapture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top-down
};

// The rectangle at (x, y) of source, of the given size.
PixelCapture captureFrom(HDC source, int x, int y, int width, int height);

}  // namespace window_testing
