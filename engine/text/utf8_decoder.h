// Decoding UTF-8 one code point at a time, the way layout and caret movement walk text.
//
// Invalid input never stops decoding: each maximal ill-formed subpart becomes one U+FFFD, the
// substitution the Unicode standard recommends (chapter 3, "U+FFFD Substitution of Maximal
// Subparts"), so that a stray byte costs one replacement glyph and the text after it survives.
// Overlong forms, surrogates and values above U+10FFFF are ill-formed too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine::text {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

struct DecodedCodePoint {
  char32_t codePoint = kReplacementCharacter;
  // Bytes consumed, at least 1 while offset is inside the text.
  std::uint32_t length = 0;
};

// Decodes the code point that starts at byteOffset; length is 0 only at or past the end.
DecodedCodePoint decodeUtf8(std::string_view text, std::size_t byteOffset);

}  // namespace engine::text
