// UTF-8 <-> UTF-16 and the one policy for ill-formed input: the conversion fails whole, with
// no text and the offset of the first ill-formed part.
#include <base/utf16.h>

#include <gtest/gtest.h>

#include <string>

namespace engine::base {
namespace {

// Each row is checked in both directions, so a row has to be well-formed on both sides. The last
// one gives its length, 12, because a string built from the bare literal would stop at the NUL
// after four characters.
TEST(Utf16, ConvertsBothWaysWithSurrogatePairs) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"plain", u"plain"},
      {"a\xC3\xA9\xE2\x80\xA6\xF0\x9F\x98\x80", u"a\u00E9\u2026\U0001F600"},  // a é … 😀
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {std::string("nul \0 inside", 12), std::u16string(u"nul \0 inside", 12)},
  };
  for (const auto& c : cases) {
    const Converted<std::u16string> wide = utf8ToUtf16(c.utf8);
    EXPECT_TRUE(wide && wide.text == c.utf16) << c.utf8;
    const Converted<std::string> narrow = utf16ToUtf8(c.utf16);
    EXPECT_TRUE(narrow && narrow.text == c.utf8) << c.utf8;
  }
}

// The offset counts bytes and points at the start of the ill-formed sequence, not at the byte
// where it breaks off: "ok" followed by three bytes of a four-byte form gives 2, not 5.
TEST(Utf16, IllFormedUtf8GivesNoTextAndTheOffset) {
  const struct {
    const char* what;
    std::string bytes;
    std::size_t offset;
  } cases[] = {
      {"overlong", "ab\xC0\xAF", 2},
      {"encoded surrogate", "\xED\xA0\x80", 0},
      {"truncated", "ok\xF0\x9F\x98", 2},
      {"above U+10FFFF", "x\xF4\x90\x80\x80", 1},
      {"lone continuation", "\xC3\xA9\x80", 2},
  };
  for (const auto& c : cases) {
    const Converted<std::u16string> wide = utf8ToUtf16(c.bytes);
    EXPECT_FALSE(wide) << c.what;
    EXPECT_EQ(wide.invalidAt, c.offset) << c.what;
    // The well-formed start is not handed out either: "ab" before the overlong form must not
    // appear in the text.
    EXPECT_EQ(wide.text, u"") << c.what;
  }
}

// Here the offset counts UTF-16 units, not code points: in the last row a good pair takes units 0
// and 1, so the lone high surrogate after it is at 2.
TEST(Utf16, ALoneSurrogateGivesNoTextAndItsUnit) {
  // Together the two make U+1F600: 0x10000 + (0x3D << 10) + 0x200.
  const char16_t high = 0xD83D, low = 0xDE00;
  const struct {
    const char* what;
    std::u16string units;
    std::size_t offset;
  } cases[] = {
      {"high alone", std::u16string{high}, 0},
      {"high at the end", std::u16string{u'a', u'b', high}, 2},
      {"high before a letter", std::u16string{high, u'x'}, 0},
      {"low alone", std::u16string{u'x', low}, 1},
      {"the pair reversed", std::u16string{low, high}, 0},
      {"after a good pair", std::u16string{high, low, high}, 2},
  };
  for (const auto& c : cases) {
    const Converted<std::string> narrow = utf16ToUtf8(c.units);
    EXPECT_FALSE(narrow) << c.what;
    EXPECT_EQ(narrow.invalidAt, c.offset) << c.what;
    EXPECT_EQ(narrow.text, "") << c.what;
  }
}

#ifdef _WIN32
TEST(Utf16, TheWideApiGetsTheSameConversions) {
  const Converted<std::wstring> wide = utf8ToWide("\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_TRUE(wide && wide.text == L"\u00E9t\u00E9 \U0001F600");
  EXPECT_EQ(wideToUtf8(wide.text).text, "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(utf8ToWide("\xFF").invalidAt, 0u);
  EXPECT_EQ(wideToUtf8(std::wstring{L'a', wchar_t(0xDC00)}).invalidAt, 1u);
}
#endif

}  // namespace
}  // namespace engine::base
