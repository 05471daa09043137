// Finding another process's window as a person would see it: top-level, visible, by its title.
#pragma once

#include <windows.h>

namespace host_test {

// The visible top-level window of the process with exactly this title, or none.
HWND findVisibleWindow(DWORD processId, const wchar_t* title);

}  // namespace host_test
