#include <io/windows_support.h>

#include <io/utf8.h>

namespace engine::io {

// wchar_t is UTF-16 on Windows, so the portable converters serve with a cast.
std::wstring toWide(std::string_view utf8) {
  std::u16string wide = utf8ToUtf16(utf8);
  return std::wstring(wide.begin(), wide.end());
}

std::string fromWide(std::wstring_view wide) {
  return utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

std::string windowsErrorText(DWORD code) {
  wchar_t* text = nullptr;
  HMODULE winhttp = GetModuleHandleW(L"winhttp.dll");
  // WinHTTP's codes (12000-12184) have their texts in winhttp.dll, not in the system table.
  DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM |
                (winhttp ? FORMAT_MESSAGE_FROM_HMODULE : 0);
  DWORD length = FormatMessageW(flags, winhttp, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = "error " + std::to_string(code);
  if (length && text) {
    std::wstring wide(text, length);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ')) wide.pop_back();
    try {
      message += ": " + fromWide(wide);
    } catch (...) {
      // A system text that is not valid UTF-16 is left out; the code says enough.
    }
  }
  if (text) LocalFree(text);
  return message;
}

}  // namespace engine::io
