/*
 * Finds the window that holds the keyboard focus in the target's own thread and posts key and
 * character messages straight to it.
 */
#include "posted_input.h"

namespace window_testing {

HWND focusedWindow(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndFocus) return info.hwndFocus;
  return window;
}

HWND waitForFocusedChild(HWND window, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const HWND focus = focusedWindow(window);
    // focusedWindow falls back to the window itself, so only a different window that is a
    // descendant counts as a focused child.
    if (focus != window && IsChild(window, focus)) return focus;
    if (std::chrono::steady_clock::now() >= deadline) return nullptr;
    Sleep(20);
  }
}

void postKey(HWND window, UINT virtualKey) {
  const HWND target = focusedWindow(window);
  // The scan code belongs in bits 16 to 23 of lParam; the 1 added below is the repeat count.
  const LPARAM scanCode = static_cast<LPARAM>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(target, WM_KEYDOWN, virtualKey, 1 | scanCode);
  // Bits 30 and 31 of a key-up: the key was down and is being released.
  PostMessageW(target, WM_KEYUP, virtualKey, 1 | scanCode | (LPARAM{1} << 30) | (LPARAM{1} << 31));
}

void postText(HWND window, const std::wstring& text) {
  // The target is looked up once, so the whole text goes to one window even if the focus moves
  // meanwhile.
  const HWND target = focusedWindow(window);
  for (wchar_t character : text) PostMessageW(target, WM_CHAR, character, 1);
}

}  // namespace window_testing
