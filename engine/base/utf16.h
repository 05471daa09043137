// UTF-8 to UTF-16 and back, for the platform's wide API and for UTF-16 that arrives from outside.
//
// The one policy for ill-formed input: the conversion fails as a whole. An ill-formed UTF-8
// sequence (utf8.h's rules) or an unpaired surrogate in UTF-16 gives no text at all, never a
// partial one or one with U+FFFD in it, together with the offset of the first ill-formed part
// (bytes into UTF-8, code units into UTF-16). What a failure means is the caller's to say: engine/io
// raises a FormatException, a window message falls back to an empty text, a file path that is
// no text names no file.
//
// On Windows, where wchar_t is a UTF-16 code unit, the same conversions take and give
// std::wstring for the wide API.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine::base {

template <typename Text>
struct Converted {
  Text text;  // empty when the input is ill formed
  std::optional<std::size_t> invalidAt;

  explicit operator bool() const noexcept { return !invalidAt; }
};

Converted<std::u16string> utf8ToUtf16(std::string_view utf8);
Converted<std::string> utf16ToUtf8(std::u16string_view utf16);

#ifdef _WIN32
static_assert(sizeof(wchar_t) == sizeof(char16_t), "the wide API's wchar_t is a UTF-16 code unit");
Converted<std::wstring> utf8ToWide(std::string_view utf8);
Converted<std::string> wideToUtf8(std::wstring_view wide);
#endif

}  // namespace engine::base
