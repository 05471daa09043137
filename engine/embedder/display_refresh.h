// The refresh rate of the display that shows a window, for pacing its frames.
#pragma once

#include <windows.h>

namespace engine::embedder {

// The monitor the window is on (mostly), or the primary one.
HMONITOR monitorOf(HWND window);
// Refreshes per second of that monitor's present mode; 0 when the system does not say (0 and 1
// both mean "the hardware's default" there).
int refreshRateOf(HMONITOR monitor);

}  // namespace engine::embedder
