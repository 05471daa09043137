/*
 * Lowers a host name by fixed Unicode offsets instead of the C locale, so that the identifier does
 * not vary with the machine's language settings. toLowerCase decodes one- and two-byte UTF-8
 * sequences, maps each code point and encodes it again.
 */
#include "device_identity.h"

#include <cstdint>

namespace tarvik {

namespace {

char32_t lowerCodePoint(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 32;  // Latin-1, less the multiplication sign
  // Must precede the even and odd rule below, which would turn U+0130 into U+0131, the dotless i.
  if (c == 0x130) return U'i';                   // İ: its simple mapping
  if (c == 0x178) return 0xFF;                   // Ÿ
  // Here capitals are even and the small letter follows, U+0100 to U+0101; in the next ranges
  // capitals are odd.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c % 2 == 0) ? c + 1 : c;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  return c;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else {  // every mapping stays below U+0800
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::string toLowerCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    // Only one- and two-byte sequences can change; everything else is copied byte by byte.
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lowerCodePoint(lead)));
      ++i;
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF && i + 1 < text.size() && (static_cast<std::uint8_t>(text[i + 1]) & 0xC0) == 0x80) {
      // É is C3 89: 3 shifted by 6, with 9, gives U+00C9, which maps to U+00E9 and is written as
      // C3 A9.
      const char32_t c = (char32_t(lead & 0x1F) << 6) | (static_cast<std::uint8_t>(text[i + 1]) & 0x3F);
      appendUtf8(out, lowerCodePoint(c));
      i += 2;
      continue;
    }
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

std::string deviceIdFor(std::string_view hostName) { return "windows-" + toLowerCase(hostName); }

}  // namespace tarvik
