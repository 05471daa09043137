// The title bar follows the user's app theme: dark when "AppsUseLightTheme" is 0.
#pragma once

#include <windows.h>

namespace host {

// Reads the current user's app theme and sets the window's immersive dark-mode attribute to
// match. A missing value, or a system that refuses the attribute, leaves the title bar as it is.
void ApplyTitleBarTheme(HWND window);

}  // namespace host
