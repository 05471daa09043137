#include <text/utf8_decoder.h>

namespace engine::text {

DecodedCodePoint decodeUtf8(std::string_view text, std::size_t byteOffset) {
  if (byteOffset >= text.size()) return {kReplacementCharacter, 0};
  const auto byteAt = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byteAt(byteOffset);
  if (lead < 0x80) return {lead, 1};

  // The ranges of the second byte come from the table of well-formed sequences in the standard:
  // narrowing them per lead byte rejects overlongs (E0, F0), surrogates (ED) and values past
  // U+10FFFF (F4) at the first byte where they become impossible.
  std::uint32_t trailing = 0;
  char32_t value = 0;
  std::uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trailing = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trailing = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trailing = 3;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {kReplacementCharacter, 1};
  }

  std::uint32_t length = 1;
  for (std::uint32_t i = 0; i < trailing; ++i) {
    const std::size_t at = byteOffset + length;
    if (at >= text.size()) return {kReplacementCharacter, length};
    const std::uint8_t byte = byteAt(at);
    if (byte < low || byte > high) return {kReplacementCharacter, length};
    low = 0x80;
    high = 0xBF;
    value = (value << 6) | (byte & 0x3F);
    ++length;
  }
  return {value, length};
}

}  // namespace engine::text
