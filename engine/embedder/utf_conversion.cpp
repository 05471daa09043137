/*
 * Both directions call the Win32 converter twice, first to learn the size and then to fill a
 * string of exactly that size.
 */
#include <embedder/utf_conversion.h>

#include <windows.h>

namespace engine::win32 {

std::string toUtf8(std::wstring_view wide) {
  // The converters treat a length of zero as an error, so empty input is answered here.
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  // The explicit length means no terminator is needed or counted, and embedded nulls are kept. One
  // unit, é, measures 2 bytes.
  int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<std::size_t>(bytes), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, out.data(), bytes, nullptr, nullptr) !=
      bytes) {
    return {};
  }
  return out;
}

std::wstring toWide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = static_cast<int>(utf8.size());
  // Counts UTF-16 units, not characters: a 4-byte emoji needs 2.
  int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
  if (units <= 0) return {};
  std::wstring out(static_cast<std::size_t>(units), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, out.data(), units) != units) return {};
  return out;
}

}  // namespace engine::win32
