/*
 * Decodes UTF-8 one sequence at a time, encodes single code points, and builds the whole-text
 * check and repair on these two. The text walkers advance by the decoded length, which works
 * because that length is at least 1 inside the text. Ill-formed input is reported in the result,
 * not thrown.
 */
#include <base/utf8.h>

namespace engine::base {

DecodedCodePoint decodeUtf8Sequence(std::string_view text, std::size_t byteOffset) noexcept {
  if (byteOffset >= text.size()) return {kReplacementCharacter, 0, false};
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byteAt(byteOffset);
  if (lead < 0x80) return {lead, 1, true};
  Utf8Lead rule = utf8Lead(lead);
  // Length 1 steps over the one bad byte, so a caller's loop moves on.
  if (rule.continuations < 0) return {kReplacementCharacter, 1, false};

  // The lead's own bits: five after 110, four after 1110, three after 11110.
  char32_t value = lead & (0x3F >> rule.continuations);
  std::uint32_t length = 1;
  for (int i = 0; i < rule.continuations; ++i) {
    const std::size_t at = byteOffset + length;
    // The subpart ends before the first byte that no well-formed sequence could have here.
    if (at >= text.size()) return {kReplacementCharacter, length, false};
    const unsigned char byte = byteAt(at);
    // The byte that breaks the sequence is not consumed: E2 82 41 gives an ill-formed part of
    // length 2, and the next call reads 41 as "A".
    if (byte < rule.low || byte > rule.high) return {kReplacementCharacter, length, false};
    // The lead narrows the range of the first continuation byte alone; those after it may be
    // anything in 80..BF.
    rule.low = 0x80;
    rule.high = 0xBF;
    // E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC, the euro sign.
    value = (value << 6) | (byte & 0x3F);
    ++length;
  }
  return {value, length, true};
}

std::optional<std::size_t> findInvalidUtf8(std::string_view text) noexcept {
  std::size_t at = 0;
  while (at < text.size()) {
    // ASCII needs no decoding; most text that is checked is mostly ASCII.
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const DecodedCodePoint decoded = decodeUtf8(text, at);
    if (!decoded.wellFormed) return at;
    at += decoded.length;
  }
  return std::nullopt;
}

void appendUtf8(std::string& out, char32_t codePoint) {
  // Done before the branches, so that they see just what UTF-8 can encode; the replacement takes
  // the three-byte one.
  if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) codePoint = kReplacementCharacter;
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    // U+1F600 becomes F0 9F 98 80.
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::string encodeUtf8(char32_t codePoint) {
  std::string out;
  appendUtf8(out, codePoint);
  return out;
}

std::string replaceInvalidUtf8(std::string_view text) {
  std::string out;
  // A first guess, not a bound: a replacement takes three bytes, so one stray byte can make the
  // result longer than the input.
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const DecodedCodePoint decoded = decodeUtf8(text, at);
    if (decoded.wellFormed) {
      out.append(text.substr(at, decoded.length));
    } else {
      appendUtf8(out, kReplacementCharacter);
    }
    at += decoded.length;
  }
  return out;
}

}  // namespace engine::base
