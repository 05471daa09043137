// UTF-8 as every layer reads and writes it: the code point at an offset (ill-formed parts shown
// as U+FFFD), the strict check of a whole text (the offset where it goes wrong), the encoding of
// one code point, and a copy of a text with its ill-formed parts replaced.
//
// The rules are RFC 3629's table of well-formed byte sequences: an overlong form, an encoded
// surrogate, a code point above U+10FFFF, a stray continuation byte and a sequence cut short are
// ill formed. Where a text is read leniently, each maximal ill-formed subpart becomes one U+FFFD
// (the Unicode Standard's recommended practice, chapter 3, "U+FFFD Substitution of Maximal
// Subparts"), so that a stray byte costs one replacement and the text after it survives.
//
// Not for: normalisation, case mapping or anything else that needs character data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::base {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// What a byte allows when it begins a sequence: how many continuation bytes follow it, and the
// range the first of them must fall in. The range is narrower than 80..BF only after E0 and F0
// (overlong forms), ED (surrogates) and F4 (beyond U+10FFFF). A byte that cannot begin a
// sequence (80..C1, F5..FF) has continuations < 0.
struct Utf8Lead {
  int continuations = -1;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
};

constexpr Utf8Lead utf8Lead(unsigned char byte) noexcept {
  if (byte < 0x80) return {0, 0x80, 0xBF};
  if (byte >= 0xC2 && byte <= 0xDF) return {1, 0x80, 0xBF};
  if (byte >= 0xE0 && byte <= 0xEF) {
    return {2, static_cast<unsigned char>(byte == 0xE0 ? 0xA0 : 0x80),
            static_cast<unsigned char>(byte == 0xED ? 0x9F : 0xBF)};
  }
  if (byte >= 0xF0 && byte <= 0xF4) {
    return {3, static_cast<unsigned char>(byte == 0xF0 ? 0x90 : 0x80),
            static_cast<unsigned char>(byte == 0xF4 ? 0x8F : 0xBF)};
  }
  return {};
}

struct DecodedCodePoint {
  // U+FFFD for an ill-formed subpart (and for a well-formed U+FFFD: wellFormed tells them apart).
  char32_t codePoint = kReplacementCharacter;
  // Bytes consumed, at least 1 while the offset is inside the text.
  std::uint32_t length = 0;
  bool wellFormed = false;
};

// decodeUtf8 past its ASCII case, which it answers inline: text is walked a code point at a time
// on per-frame paths (editing offsets, the accessibility tree's UTF-16 offsets).
DecodedCodePoint decodeUtf8Sequence(std::string_view text, std::size_t byteOffset) noexcept;

// The code point that starts at byteOffset, or the maximal ill-formed subpart there as one
// U+FFFD; length is 0 only at or past the end.
inline DecodedCodePoint decodeUtf8(std::string_view text, std::size_t byteOffset) noexcept {
  if (byteOffset < text.size() && static_cast<unsigned char>(text[byteOffset]) < 0x80) {
    return {static_cast<unsigned char>(text[byteOffset]), 1, true};
  }
  return decodeUtf8Sequence(text, byteOffset);
}

// The offset of the first ill-formed sequence, or nothing when the whole text is well formed.
std::optional<std::size_t> findInvalidUtf8(std::string_view text) noexcept;

// Appends the encoding of codePoint. A surrogate or a value above U+10FFFF has none and is
// appended as U+FFFD, so that what comes out is always well formed.
void appendUtf8(std::string& out, char32_t codePoint);
std::string encodeUtf8(char32_t codePoint);

// The text with each maximal ill-formed subpart replaced by U+FFFD: "ok\xFF" becomes
// "ok\uFFFD". For text that is shown, where a reader still gets most of what was meant.
std::string replaceInvalidUtf8(std::string_view text);

}  // namespace engine::base
