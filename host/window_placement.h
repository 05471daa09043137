// Where the top-level window may lie on its monitor: a window whose close button or lower part
// lies beyond the screen cannot be used, and one too small for the app bar shows it overlapped.
//
// The requested rectangle stays exactly as it is wherever it fits the monitor's work area (the
// screen less the taskbar); otherwise it is shrunk to the work area and moved only as far as
// needed to show the whole frame. 150 % on a 1920 × 1080 laptop asks for 1920 × 1080 at
// (15, 15), which does not fit.
#pragma once

#include <windows.h>

namespace host {

// The smallest outer size the window may be given, in 96-DPI units: below it the brand and the
// connection chip of the app bar run into each other.
inline constexpr SIZE kMinimumWindowSize{360, 280};

// `wanted` as it is when it lies inside `workArea`; otherwise no wider or taller than the work
// area and moved into it by the least distance.
RECT FitToWorkArea(const RECT& wanted, const RECT& workArea);

// The work area of the monitor that `rectangle` lies on most (the nearest one when none).
RECT WorkAreaFor(const RECT& rectangle);

// kMinimumWindowSize in physical pixels at `dpi` (96 is 100 %).
SIZE MinimumWindowSize(UINT dpi);

}  // namespace host
