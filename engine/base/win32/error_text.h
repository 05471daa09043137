// The words of a Windows error code for a diagnostic line: "error 2: The system cannot find
// the file specified." (the code, and the system's text when it has one). Windows only.
#pragma once

#include <windows.h>

#include <string>

namespace engine::win32 {

// One line: the text's own line ends are left out. A module's own table (WinHTTP's codes
// 12000-12184 have their texts in winhttp.dll, not in the system's) is looked in first when
// messages is given. A text that is not well-formed UTF-16 is left out; the code says enough.
std::string errorText(DWORD code, HMODULE messages = nullptr);

}  // namespace engine::win32
