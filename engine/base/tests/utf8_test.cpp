// UTF-8 by RFC 3629's table: what each ill-formed form decodes to, where a strict check finds it,
// and that encoding gives back what decoding takes.
#include <base/utf8.h>

#include <base/testing/malformed_utf8.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine::base {
namespace {

using Decoded = std::vector<std::pair<char32_t, std::uint32_t>>;

// Walks the text as a caller would, each step starting where the last one ended, so a wrong length
// shows up in every later pair too.
Decoded decodeAll(std::string_view text) {
  Decoded out;
  for (std::size_t offset = 0; offset < text.size();) {
    const DecodedCodePoint d = decodeUtf8(text, offset);
    out.emplace_back(d.codePoint, d.length);
    // Ends only if the decoder gives a length of at least 1 for each offset before the end,
    // ill-formed bytes included.
    offset += d.length;
  }
  return out;
}

constexpr char32_t kR = kReplacementCharacter;

// Each expected pair is a code point and the bytes it took, so the lengths of a row add up to the
// size of its bytes.
struct DecodeCase {
  const char* name;
  std::string bytes;
  Decoded expected;
};

// A cut sequence is replaced as far as it could still have become well-formed: E2 80 before Z is
// one replacement of length 2. In E0 80 AF the second byte already cannot follow E0, so E0 is
// replaced alone and the two continuation bytes after it one by one, which makes three.
TEST(Utf8Decode, DecodesWellFormedAndReplacesEachMaximalIllFormedSubpart) {
  const DecodeCase cases[] = {
      {"ascii", "A", {{U'A', 1}}},
      {"two bytes", "\xC3\xA9", {{U'é', 2}}},
      {"three bytes", "\xE2\x80\x99", {{U'’', 3}}},
      {"four bytes", "\xF0\x9F\x98\x80", {{U'\U0001F600', 4}}},
      {"lone continuation", "\x80Z", {{kR, 1}, {U'Z', 1}}},
      {"truncated, then ascii", "\xE2\x80Z", {{kR, 2}, {U'Z', 1}}},
      {"truncated at the end", "\xF0\x9F\x98", {{kR, 3}}},
      {"overlong two bytes", "\xC0\xAF", {{kR, 1}, {kR, 1}}},
      {"overlong three bytes", "\xE0\x80\xAF", {{kR, 1}, {kR, 1}, {kR, 1}}},
      {"overlong four bytes", "\xF0\x80\x80\xAF", {{kR, 1}, {kR, 1}, {kR, 1}, {kR, 1}}},
      {"surrogate", "\xED\xA0\x80", {{kR, 1}, {kR, 1}, {kR, 1}}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {{kR, 1}, {kR, 1}, {kR, 1}, {kR, 1}}},
      {"never a lead byte", "\xF5Z", {{kR, 1}, {U'Z', 1}}},
      {"highest code point", "\xF4\x8F\xBF\xBF", {{U'\U0010FFFF', 4}}},
      {"a real U+FFFD", "\xEF\xBF\xBD", {{kR, 3}}},
  };
  for (const DecodeCase& c : cases) EXPECT_EQ(decodeAll(c.bytes), c.expected) << c.name;
}

// Both calls concern U+FFFD as the code point, so only the flag can tell text that holds the
// character from a part that was replaced.
TEST(Utf8Decode, TellsAWellFormedReplacementCharacterFromAnIllFormedPart) {
  EXPECT_TRUE(decodeUtf8("\xEF\xBF\xBD", 0).wellFormed);
  EXPECT_FALSE(decodeUtf8("\xEF\xBF", 0).wellFormed);
}

TEST(Utf8Decode, ReportsNothingAtOrPastTheEnd) {
  EXPECT_EQ(decodeUtf8("ab", 2).length, 0u);
  EXPECT_EQ(decodeUtf8("ab", 7).length, 0u);
}

// An offset of 0 is a real finding, while no finding is an empty optional, which equals no offset;
// a case that goes unnoticed therefore fails here.
TEST(Utf8Validate, FindsTheFirstIllFormedSequence) {
  for (const testing::MalformedUtf8& c : testing::kMalformedUtf8)
    EXPECT_EQ(findInvalidUtf8(c.bytes), c.offset) << c.what;
}

TEST(Utf8Validate, WellFormedTextHasNoIllFormedPart) {
  for (std::string text :
       {std::string(), std::string("plain ASCII\n"), std::string("\xC3\xA9\xE2\x80\xA6\xE2\x80\x99"),
        std::string("\xF0\x9F\x98\x80 and U+10FFFF \xF4\x8F\xBF\xBF"), std::string("nul \0 inside", 12)}) {
    EXPECT_EQ(findInvalidUtf8(text), std::nullopt) << text;
  }
}

// The rows sit on both sides of each change of length (0x7F and 0x80, 0x7FF and 0x800, 0xFFFF and
// 0x10000) and on both sides of the surrogates, D7FF and E000. U+0000 is given as a string of one
// NUL, since the literal "\0" would convert to an empty string.
TEST(Utf8Encode, EncodesEachLengthAtItsBoundaries) {
  const std::pair<char32_t, std::string> cases[] = {
      {U'\0', std::string(1, '\0')},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xD7FF, "\xED\x9F\xBF"},
      {0xE000, "\xEE\x80\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& [codePoint, bytes] : cases) {
    EXPECT_EQ(encodeUtf8(codePoint), bytes) << std::hex << static_cast<std::uint32_t>(codePoint);
    // Decoding the expected bytes must take all of them and give the same code point, so the two
    // directions cannot drift apart.
    const DecodedCodePoint back = decodeUtf8(bytes, 0);
    EXPECT_TRUE(back.wellFormed && back.codePoint == codePoint && back.length == bytes.size())
        << std::hex << static_cast<std::uint32_t>(codePoint);
  }
}

// A value that no well-formed UTF-8 holds is written as U+FFFD, so what is encoded stays text.
TEST(Utf8Encode, WritesWhatHasNoEncodingAsTheReplacementCharacter) {
  // Both ends of the surrogate range, the first value past U+10FFFF, and the largest a char32_t of
  // 32 bits holds.
  for (char32_t codePoint : {char32_t(0xD800), char32_t(0xDFFF), char32_t(0x110000), char32_t(0xFFFFFFFF)}) {
    EXPECT_EQ(encodeUtf8(codePoint), "\xEF\xBF\xBD") << std::hex << static_cast<std::uint32_t>(codePoint);
  }
  // Appending keeps what the string already holds.
  std::string out = "a";
  appendUtf8(out, U'é');
  EXPECT_EQ(out, "a\xC3\xA9");
}

// One U+FFFD per maximal ill-formed subpart; the first row is the Unicode Standard's own
// example of the practice.
TEST(Utf8Replace, ShowsEachMalformedPartAsOneReplacement) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string bytes;
    std::string shown;
  };
  // In the first row F1 80 80, E1 80 and C2 are each the cut start of a sequence, so three
  // replacements stand before the b; the lone 80 gives one, and 80 BF gives two. Its letters are
  // written as \x62 and so on because a hex escape takes in all hex digits that follow, and a
  // plain b after \xC2 would become part of it.
  const Case cases[] = {
      {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64", "a" + r + r + r + "b" + r + "c" + r + r + "d"},
      {"caf\xE9 \x80 ok", "caf" + r + " " + r + " ok"},  // Windows-1252 text
      {"\xED\xA0\x80", r + r + r},                       // an encoded surrogate
      {"\xC0\xAF", r + r},                               // an overlong form
      {"\xF4\x90\x80\x80", r + r + r + r},               // beyond U+10FFFF
      {"ends in \xE2\x82", "ends in " + r},              // cut short
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(replaceInvalidUtf8(c.bytes), c.shown) << c.bytes;
}

}  // namespace
}  // namespace engine::base
