// UTF-16 (what Win32 speaks) to UTF-8 (what the application ABI speaks) and back.
// Ill-formed input gives an empty string rather than a lossy one.
#pragma once

#include <string>
#include <string_view>

namespace engine::win32 {

std::string toUtf8(std::wstring_view wide);
std::wstring toWide(std::string_view utf8);

}  // namespace engine::win32
