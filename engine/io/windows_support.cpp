/*
 * Turns the base layer's conversion results into exceptions, so a caller gets either the whole
 * converted text or a Utf8Failure, and looks up system error texts.
 */
#include <io/windows_support.h>

#include <base/utf16.h>
#include <base/win32/error_text.h>
#include <io/utf8.h>

namespace engine::io {

std::wstring toWide(std::string_view utf8) {
  base::Converted<std::wstring> wide = base::utf8ToWide(utf8);
  // The position counts bytes of the input here, but 16-bit units in fromWide; it is read only
  // after a failed conversion.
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

// WinHTTP's codes (12000-12184) have their texts in winhttp.dll, once it is loaded.
std::string windowsErrorText(DWORD code) { return win32::errorText(code, GetModuleHandleW(L"winhttp.dll")); }

}  // namespace engine::io
