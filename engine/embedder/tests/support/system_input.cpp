/*
 * Builds INPUT records for SendInput, one helper each for keys and mouse, and composes clicks,
 * wheel notches, chords and text from them. Mouse buttons and the wheel act wherever the pointer
 * is, so those helpers move the cursor first.
 */
#include "system_input.h"

#include <cmath>
#include <iterator>

namespace window_testing {

namespace {

void sendKey(WORD virtualKey, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof(input));
}

}  // namespace

void keyDown(WORD virtualKey) { sendKey(virtualKey, false); }
void keyUp(WORD virtualKey) { sendKey(virtualKey, true); }

void sendMouse(DWORD flags, DWORD data) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  input.mi.mouseData = data;
  SendInput(1, &input, sizeof(input));
}

void moveCursorTo(HWND window, double logicalX, double logicalY, double scale) {
  // Logical units become physical pixels, rounded to the nearest: 10.5 at scale 1.5 is 15.75, so
  // 16. SetCursorPos wants screen coordinates, hence the conversion that follows.
  POINT point{static_cast<LONG>(std::lround(logicalX * scale)), static_cast<LONG>(std::lround(logicalY * scale))};
  ClientToScreen(window, &point);
  SetCursorPos(point.x, point.y);
}

void clickAt(HWND window, double logicalX, double logicalY, double scale) {
  moveCursorTo(window, logicalX, logicalY, scale);
  sendMouse(MOUSEEVENTF_LEFTDOWN);
  sendMouse(MOUSEEVENTF_LEFTUP);
}

void wheelTowardsUserAt(HWND window, double logicalX, double logicalY, double scale) {
  moveCursorTo(window, logicalX, logicalY, scale);
  // A notch towards the user is a negative delta.
  sendMouse(MOUSEEVENTF_WHEEL, static_cast<DWORD>(-WHEEL_DELTA));
}

void pressChord(std::initializer_list<WORD> keys) {
  for (WORD key : keys) sendKey(key, false);
  // Reverse order keeps a modifier down until the key it modifies is up: Ctrl, V goes down in that
  // order, then V is released before Ctrl.
  for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) sendKey(*key, true);
}

void typeUnicode(const std::wstring& text) {
  for (wchar_t unit : text) {
    INPUT inputs[2]{};
    for (int i = 0; i < 2; ++i) {
      inputs[i].type = INPUT_KEYBOARD;
      // With KEYEVENTF_UNICODE the character travels in wScan and wVk must stay 0, as the zeroed
      // record leaves it.
      inputs[i].ki.wScan = unit;
      inputs[i].ki.dwFlags = KEYEVENTF_UNICODE | (i ? KEYEVENTF_KEYUP : 0);
    }
    SendInput(2, inputs, sizeof(INPUT));
  }
}

}  // namespace window_testing
