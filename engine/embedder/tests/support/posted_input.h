// Keyboard input posted to a window's focused child, queued behind what the window already has
// to do: for a program in another process (through cmd.exe or an installer), where SendInput
// would race the window's activation.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>

namespace window_testing {

// Where the program's own keyboard focus is (the engine's view, a child of the top-level window),
// or the window itself when its thread reports none.
HWND focusedWindow(HWND window);
// The child of the window that has the program's keyboard focus, once one has it: the view takes
// it when the window is activated, which Wine may do a moment after showing the window, and keys
// posted before then go to the window itself and are lost. Null if none takes it in time.
HWND waitForFocusedChild(HWND window, std::chrono::milliseconds limit);
// A key pressed and released.
void postKey(HWND window, UINT virtualKey);
// Text typed character by character.
void postText(HWND window, const std::wstring& text);

}  // namespace window_testing
