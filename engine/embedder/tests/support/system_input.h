// Input through the system's own input path (SendInput), as a person gives it, to whichever
// window has the pointer or the focus: the pointer moved to a point of a window and clicked or
// wheeled, keys and chords, typed text.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

namespace window_testing {

void sendMouse(DWORD flags, DWORD data = 0);
// A point in logical pixels of the window's client area.
void moveCursorTo(HWND window, double logicalX, double logicalY, double scale);
// That point, clicked with the primary button.
void clickAt(HWND window, double logicalX, double logicalY, double scale);
// One notch of the mouse wheel towards the user (scrolling the content down) over that point.
void wheelTowardsUserAt(HWND window, double logicalX, double logicalY, double scale);
// One key going down (again while it is held: the keyboard's repeat) or up.
void keyDown(WORD virtualKey);
void keyUp(WORD virtualKey);
// The keys pressed in order and released in reverse order.
void pressChord(std::initializer_list<WORD> keys);
// One Unicode packet per UTF-16 unit, as input methods and on-screen keyboards deliver text, so
// characters outside the basic plane arrive as two halves.
void typeUnicode(const std::wstring& text);

}  // namespace window_testing
