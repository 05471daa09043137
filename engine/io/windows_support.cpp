#include <io/windows_support.h>

#include <base/utf16.h>
#include <io/utf8.h>

namespace engine::io {

std::wstring toWide(std::string_view utf8) {
  base::Converted<std::wstring> wide = base::utf8ToWide(utf8);
  if (!wide) throw Utf8Failure("malformed UTF-8 at byte " + std::to_string(*wide.invalidAt), *wide.invalidAt);
  return std::move(wide.text);
}

std::string fromWide(std::wstring_view wide) {
  base::Converted<std::string> utf8 = base::wideToUtf8(wide);
  if (!utf8) {
    throw Utf8Failure("unpaired surrogate at UTF-16 unit " + std::to_string(*utf8.invalidAt), *utf8.invalidAt);
  }
  return std::move(utf8.text);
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
    // A system text that is not valid UTF-16 is left out; the code says enough.
    if (base::Converted<std::string> utf8 = base::wideToUtf8(wide)) message += ": " + utf8.text;
  }
  if (text) LocalFree(text);
  return message;
}

}  // namespace engine::io
