// What engine/io's Windows files share: UTF-8 <-> UTF-16 for the wide API, strict as engine/io
// is (utf8.h), and the system's text for an error code. Internal to engine/io. Kernel handles
// are owned by base/win32/handles.h's UniqueHandle.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace engine::io {

// The base layer's conversions (base/utf16.h), ill-formed text thrown as Utf8Failure.
std::wstring toWide(std::string_view utf8);
std::string fromWide(std::wstring_view wide);

std::string windowsErrorText(DWORD code);

}  // namespace engine::io
