// Input to another process's window through the system's own input path, as a person gives it:
// the pointer moved and clicked at a point of the window, keys and chords, typed text.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

namespace host_test {

// A point in logical pixels of the window's client area, clicked with the primary button.
void clickAt(HWND window, double logicalX, double logicalY, double scale);
// One notch of the mouse wheel towards the user (scrolling the content down) over a point.
void wheelTowardsUserAt(HWND window, double logicalX, double logicalY, double scale);
void pressChord(std::initializer_list<WORD> keys);
// One Unicode packet per UTF-16 unit, as input methods and on-screen keyboards deliver text.
void typeUnicode(const std::wstring& text);

}  // namespace host_test
