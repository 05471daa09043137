#include "utf8_conversion.h"

#include <windows.h>

#include <cwchar>

namespace host {

namespace {

constexpr std::size_t kMaximumLength = 32767;

}  // namespace

std::string ToUtf8(const wchar_t* text) {
  if (!text) return {};
  const int length = static_cast<int>(wcsnlen(text, kMaximumLength));
  // WC_ERR_INVALID_CHARS makes an unpaired surrogate a failure instead of a silent U+FFFD.
  const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, nullptr, 0, nullptr, nullptr);
  if (bytes == 0) return {};
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, utf8.data(), bytes, nullptr, nullptr) == 0) {
    return {};
  }
  return utf8;
}

}  // namespace host
