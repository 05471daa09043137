/*
 * Decodes byte strings from start to end and compares the code points and the bytes consumed for
 * each, so a wrong resynchronisation after bad input fails as surely as a wrong value.
 */
#include <text/utf8_decoder.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine::text {
namespace {

using Decoded = std::vector<std::pair<char32_t, std::uint32_t>>;

Decoded decodeAll(std::string_view text) {
  Decoded out;
  // Advancing by the reported length ends only because decodeUtf8 consumes at least one byte
  // before the end.
  for (std::size_t offset = 0; offset < text.size();) {
    const DecodedCodePoint d = decodeUtf8(text, offset);
    out.emplace_back(d.codePoint, d.length);
    offset += d.length;
  }
  return out;
}

struct Case {
  const char* name;
  std::string bytes;
  Decoded expected;
};

constexpr char32_t kR = kReplacementCharacter;

TEST(Utf8Decoder, DecodesWellFormedAndReplacesEachMaximalIllFormedSubpart) {
  // E2 80 Z gives one replacement of length 2, since 80 may follow E2. E0 80 AF gives three, since
  // E0 needs A0 or more next and the leftover bytes cannot lead.
  const Case cases[] = {
      {"ascii", "A", {{U'A', 1}}},
      {"two bytes", "\xC3\xA9", {{U'é', 2}}},
      {"three bytes", "\xE2\x80\x99", {{U'’', 3}}},
      {"four bytes", "\xF0\x9F\x98\x80", {{U'\U0001F600', 4}}},
      {"lone continuation", "\x80Z", {{kR, 1}, {U'Z', 1}}},
      {"truncated, then ascii", "\xE2\x80Z", {{kR, 2}, {U'Z', 1}}},
      {"truncated at the end", "\xF0\x9F\x98", {{kR, 3}}},
      {"overlong two bytes", "\xC0\xAF", {{kR, 1}, {kR, 1}}},
      {"overlong three bytes", "\xE0\x80\xAF", {{kR, 1}, {kR, 1}, {kR, 1}}},
      {"surrogate", "\xED\xA0\x80", {{kR, 1}, {kR, 1}, {kR, 1}}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {{kR, 1}, {kR, 1}, {kR, 1}, {kR, 1}}},
      {"never a lead byte", "\xF5Z", {{kR, 1}, {U'Z', 1}}},
      {"highest code point", "\xF4\x8F\xBF\xBF", {{U'\U0010FFFF', 4}}},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeAll(c.bytes), c.expected) << c.name;
}

// Zero length marks the end.
TEST(Utf8Decoder, ReportsNothingAtOrPastTheEnd) {
  EXPECT_EQ(decodeUtf8("ab", 2).length, 0u);
  EXPECT_EQ(decodeUtf8("ab", 7).length, 0u);
}

}  // namespace
}  // namespace engine::text
