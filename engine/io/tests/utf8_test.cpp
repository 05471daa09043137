#include <io/utf8.h>
#include <io/utf8_stream_validator.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using engine::io::decodeUtf8;
using engine::io::findInvalidUtf8;
using engine::io::utf16ToUtf8;
using engine::io::Utf8Failure;
using engine::io::Utf8StreamValidator;
using engine::io::utf8ToUtf16;

TEST(Utf8, WellFormedTextComesBackUnchanged) {
  for (std::string text :
       {std::string(), std::string("plain ASCII\n"), std::string("\xC3\xA9\xE2\x80\xA6\xE2\x80\x99"),
        std::string("\xF0\x9F\x98\x80 and U+10FFFF \xF4\x8F\xBF\xBF"), std::string("nul \0 inside", 12)}) {
    EXPECT_EQ(decodeUtf8(text), text);
  }
}

namespace {

struct Malformed {
  const char* what;
  std::string bytes;
  std::size_t offset;
};
const Malformed kMalformed[] = {
    {"stray continuation byte", "ab\x80", 2},
    {"overlong two-byte slash", "\xC0\xAF", 0},
    {"overlong three-byte form", "x\xE0\x80\xAF", 1},
    {"overlong four-byte form", "\xF0\x80\x80\xAF", 0},
    {"encoded high surrogate", "\xED\xA0\x80", 0},
    {"encoded low surrogate", "ok\xED\xBF\xBF", 2},
    {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
    {"lead byte F5", "\xF5\x80\x80\x80", 0},
    {"sequence cut short at the end", "abc\xE2\x80", 3},
    {"sequence cut short by ASCII", "\xE2\x80x", 0},
    {"lone lead byte FF", "\xFF", 0},
};

}  // namespace

TEST(Utf8, MalformedInputFailsAtTheFirstBadByte) {
  for (const Malformed& c : kMalformed) {
    EXPECT_EQ(findInvalidUtf8(c.bytes), c.offset) << c.what;
    try {
      decodeUtf8(c.bytes);
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const Utf8Failure& failure) {
      EXPECT_EQ(failure.kindName(), "FormatException");
      EXPECT_EQ(failure.offset(), c.offset) << c.what;
    }
  }
}

TEST(Utf8, AStreamCutAnywhereIsJudgedAsTheWhole) {
  std::vector<std::string> texts{"a\xC3\xA9\xE2\x80\xA6\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"};
  for (const Malformed& c : kMalformed) texts.push_back(c.bytes + "tail");
  for (const std::string& text : texts) {
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      Utf8StreamValidator validator;
      validator.feed(std::string_view(text).substr(0, cut));
      validator.feed(std::string_view(text).substr(cut));
      std::optional<std::size_t> whole = findInvalidUtf8(text);
      std::optional<std::uint64_t> expected = whole ? std::optional<std::uint64_t>(*whole) : std::nullopt;
      EXPECT_EQ(validator.firstInvalidAtEnd(), expected) << "cut at " << cut << " of " << text.size();
    }
  }
}

TEST(Utf8, Utf16ConversionHandlesSurrogatePairsAndRefusesUnpairedOnes) {
  const std::string text = "a\xC3\xA9\xE2\x80\xA6\xF0\x9F\x98\x80";  // a é … 😀
  const std::u16string wide = u"a\u00E9\u2026\U0001F600";
  EXPECT_EQ(utf8ToUtf16(text), wide);
  EXPECT_EQ(utf16ToUtf8(wide), text);
  EXPECT_THROW(utf16ToUtf8(std::u16string(1, char16_t(0xD83D))), Utf8Failure);
  EXPECT_THROW(utf16ToUtf8(u"x" + std::u16string(1, char16_t(0xDE00))), Utf8Failure);
  EXPECT_THROW(utf8ToUtf16("\xED\xA0\x80"), Utf8Failure);
}

// One U+FFFD per maximal ill-formed subpart; the first row is the Unicode Standard's own
// example of the practice.
TEST(Utf8, ReplacingDecodingShowsEachMalformedPartAsOneReplacement) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string bytes;
    std::string shown;
  };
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
  for (const Case& c : cases) EXPECT_EQ(engine::io::decodeUtf8Replacing(c.bytes), c.shown) << c.bytes;
}
