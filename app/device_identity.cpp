#include "device_identity.h"

#include <base/utf8.h>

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

}  // namespace

std::string toLowerCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const engine::base::DecodedCodePoint decoded = engine::base::decodeUtf8(text, i);
    // Every mapping stays below U+0800, so only one- and two-byte sequences can change;
    // everything else, ill-formed bytes too, is copied as it is.
    if (decoded.wellFormed && decoded.length <= 2) {
      engine::base::appendUtf8(out, lowerCodePoint(decoded.codePoint));
    } else {
      out.append(text.substr(i, decoded.length));
    }
    i += decoded.length;
  }
  return out;
}

std::string deviceIdFor(std::string_view hostName) { return "windows-" + toLowerCase(hostName); }

}  // namespace tarvik
