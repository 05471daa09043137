/*
 * Walks the top-level windows with a Search on the caller's stack; the first match stores its
 * handle and stops the walk, and without one the handle stays null.
 */
#include "visible_window.h"

#include <cwchar>

namespace host_test {

namespace {

struct Search {
  DWORD processId;
  const wchar_t* title;
  HWND found;
};

BOOL CALLBACK matchWindow(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<Search*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // Holds 255 characters and the terminator; a longer title is compared cut short.
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  if (owner != search.processId || !IsWindowVisible(window) || std::wcscmp(title, search.title) != 0) return TRUE;
  search.found = window;
  return FALSE;
}

}  // namespace

HWND findVisibleWindow(DWORD processId, const wchar_t* title) {
  Search search{processId, title, nullptr};
  EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace host_test
