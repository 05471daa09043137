// engine/io's strict UTF-8: ill-formed text from outside is a FormatException at the byte where
// it goes wrong, and a stream fed in pieces is judged as the whole text is (the rules and the
// conversions themselves are tested with the base layer).
#include <base/testing/malformed_utf8.h>
#include <base/utf8.h>
#include <io/utf8.h>
#include <io/utf8_stream_validator.h>
#ifdef _WIN32
#include <io/windows_support.h>
#endif

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using engine::base::findInvalidUtf8;
using engine::base::testing::kMalformedUtf8;
using engine::base::testing::MalformedUtf8;
using engine::io::requireUtf8;
using engine::io::Utf8Failure;
using engine::io::Utf8StreamValidator;

// Well-formed edge cases: empty text, sequences of one to four bytes, the highest code point
// U+10FFFF and an embedded NUL, which is an ordinary character here.
TEST(Utf8, WellFormedTextIsAccepted) {
  // The explicit length 12 keeps the bytes after the NUL; built from the literal alone, the string
  // would end at "nul ".
  for (std::string text :
       {std::string(), std::string("plain ASCII\n"), std::string("\xC3\xA9\xE2\x80\xA6\xE2\x80\x99"),
        std::string("\xF0\x9F\x98\x80 and U+10FFFF \xF4\x8F\xBF\xBF"), std::string("nul \0 inside", 12)}) {
    EXPECT_NO_THROW(requireUtf8(text));
  }
}

TEST(Utf8, MalformedInputFailsAtTheFirstBadByte) {
  for (const MalformedUtf8& c : kMalformedUtf8) {
    // The base layer's finder is checked first, so a wrong offset there shows apart from a wrong
    // translation into the exception.
    EXPECT_EQ(findInvalidUtf8(c.bytes), c.offset) << c.what;
    try {
      requireUtf8(c.bytes);
      // Reached only when nothing was thrown; an exception of another type escapes the catch and
      // fails the test as well.
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const Utf8Failure& failure) {
      EXPECT_EQ(failure.kindName(), "FormatException");
      EXPECT_EQ(failure.offset(), c.offset) << c.what;
    }
  }
}

TEST(Utf8, AStreamCutAnywhereIsJudgedAsTheWhole) {
  // Sequences of every length lie side by side in these 15 bytes, so the cuts fall between
  // characters and after each byte inside them.
  std::vector<std::string> texts{"a\xC3\xA9\xE2\x80\xA6\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"};
  // The ASCII tail cannot complete an open sequence, so a text that ended too early is now broken
  // by the "t" instead.
  for (const MalformedUtf8& c : kMalformedUtf8) texts.push_back(c.bytes + "tail");
  for (const std::string& text : texts) {
    // Both ends are included, so one of the two feeds is empty at the first and last cut.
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

#ifdef _WIN32
TEST(Utf8, WideConversionsHandleSurrogatePairsAndRefuseUnpairedOnes) {
  const std::string text = "a\xC3\xA9\xE2\x80\xA6\xF0\x9F\x98\x80";  // a é … 😀
  const std::wstring wide = L"a\u00E9\u2026\U0001F600";
  EXPECT_EQ(engine::io::toWide(text), wide);
  EXPECT_EQ(engine::io::fromWide(wide), text);
  // A high surrogate with nothing after it fails at unit 0; a low one after "x" fails at unit 1.
  // Offsets count UTF-16 units, not bytes.
  const struct {
    std::wstring units;
    std::size_t offset;
  } unpaired[] = {{std::wstring(1, wchar_t(0xD83D)), 0}, {L"x" + std::wstring(1, wchar_t(0xDE00)), 1}};
  for (const auto& c : unpaired) {
    try {
      engine::io::fromWide(c.units);
      ADD_FAILURE() << "no failure at " << c.offset;
    } catch (const Utf8Failure& failure) {
      EXPECT_EQ(failure.kindName(), "FormatException");
      EXPECT_EQ(failure.offset(), c.offset);
    }
  }
  // These three bytes would decode to U+D800, a surrogate, which strict UTF-8 does not allow.
  EXPECT_THROW(engine::io::toWide("\xED\xA0\x80"), Utf8Failure);
}
#endif
