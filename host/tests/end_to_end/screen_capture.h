// The client area of a window as it is on the screen (any process's window), read from the
// screen itself: what a person sees, not what the program believes it drew.
#pragma once

#include <embedder/tests/support/pixel_capture.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace host_test {

using ScreenCapture = window_testing::PixelCapture;

ScreenCapture captureClientOnScreen(HWND window);
// How many pixels differ, and a description of the first that does.
std::size_t countDifferences(const ScreenCapture& capture, const std::vector<std::uint32_t>& reference,
                             std::string* first = nullptr);
// Writes the capture as a PNG beside the test's output, for a look at a failure.
void saveCapture(const ScreenCapture& capture, const std::string& path);

}  // namespace host_test
