// Scaling of the title bar and frame with the monitor's DPI.
#pragma once

#include <windows.h>

namespace host {

// Asks the system to scale the window's non-client area with its monitor. Called while the
// window is being created (WM_NCCREATE). The function exists only on systems that have it, so
// it is looked up at run time; where it is missing nothing happens.
void EnableNonClientScaling(HWND window);

}  // namespace host
