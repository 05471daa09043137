/*
 * Converts text in one pass each way, with two templates that the exported functions instantiate
 * for char16_t and, on Windows, wchar_t. UTF-8 is read and written through utf8.h, while the
 * surrogate arithmetic is done here. Both loops return at the first ill-formed part, with a fresh
 * empty text in place of what was built so far.
 */
#include <base/utf16.h>

#include <base/utf8.h>

namespace engine::base {

namespace {

constexpr bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

template <typename Wide>
Converted<Wide> toUtf16(std::string_view utf8) {
  using Unit = typename Wide::value_type;
  Converted<Wide> out;
  // Enough without regrowth: one to three UTF-8 bytes become one unit, four become two.
  out.text.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const DecodedCodePoint decoded = decodeUtf8(utf8, at);
    if (!decoded.wellFormed) return {Wide(), at};
    char32_t cp = decoded.codePoint;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose top ten bits 0x3D give 0xD83D and whose low ten bits 0x200
      // give 0xDE00.
      cp -= 0x10000;
      out.text.push_back(static_cast<Unit>(0xD800 + (cp >> 10)));
      out.text.push_back(static_cast<Unit>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.text.push_back(static_cast<Unit>(cp));
    }
    at += decoded.length;
  }
  return out;
}

template <typename Unit>
Converted<std::string> fromUtf16(std::basic_string_view<Unit> utf16) {
  Converted<std::string> out;
  out.text.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = static_cast<char16_t>(utf16[i]);
    // The size check comes before the read of the next unit, so a high surrogate that ends the
    // text falls to the failure below.
    if (isHighSurrogate(cp) && i + 1 < utf16.size() && isLowSurrogate(static_cast<char16_t>(utf16[i + 1]))) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char16_t>(utf16[i + 1]) - 0xDC00);
      ++i;
    } else if (isHighSurrogate(cp) || isLowSurrogate(cp)) {
      return {std::string(), i};
    }
    appendUtf8(out.text, cp);
  }
  return out;
}

}  // namespace

Converted<std::u16string> utf8ToUtf16(std::string_view utf8) { return toUtf16<std::u16string>(utf8); }
Converted<std::string> utf16ToUtf8(std::u16string_view utf16) { return fromUtf16(utf16); }

#ifdef _WIN32
Converted<std::wstring> utf8ToWide(std::string_view utf8) { return toUtf16<std::wstring>(utf8); }
Converted<std::string> wideToUtf8(std::wstring_view wide) { return fromUtf16(wide); }
#endif

}  // namespace engine::base
