// ToUtf8 on the texts an argument can hold; how they reach the application through the real
// command line is host_program_test's part.
#include "utf8_conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace host_test {
namespace {

struct Utf8Case {
  const char* name;
  std::wstring text;
  std::string expected;
};

// Ill-formed text loses everything, not only the bad unit: "a", a lone high surrogate and "z" give
// an empty string. A proper pair becomes one four-byte sequence.
const Utf8Case kUtf8Cases[] = {
    {"Empty", L"", ""},
    {"Ascii", L"--flag=1", "--flag=1"},
    {"Accents", L"contr\u00f4les \u00e9t\u00e9", "contr\xc3\xb4les \xc3\xa9t\xc3\xa9"},
    {"SurrogatePair", L"\U0001F600", "\xf0\x9f\x98\x80"},
    {"UnpairedHighSurrogate", L"a\xD800z", ""},
    {"UnpairedLowSurrogate", L"\xDC00", ""},
    {"SurrogatesInTheWrongOrder", L"\xDE00\xD83D", ""},
};

class ToUtf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(ToUtf8Test, ConvertsWellFormedTextAndEmptiesIllFormedText) {
  EXPECT_EQ(host::ToUtf8(GetParam().text.c_str()), GetParam().expected);
}

// The case name becomes part of the test name, so it may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Texts, ToUtf8Test, ::testing::ValuesIn(kUtf8Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToUtf8, NoTextGivesAnEmptyString) { EXPECT_EQ(host::ToUtf8(nullptr), ""); }

// Of 40000 characters 32767 are kept, the length limit of a Windows command line; the rest is cut
// off, not refused.
TEST(ToUtf8, StopsAtTheLongestCommandLine) {
  const std::wstring longer(40000, L'x');
  EXPECT_EQ(host::ToUtf8(longer.c_str()), std::string(32767, 'x'));
}

// A conversion that counts the terminating zero would give 4 here.
TEST(ToUtf8, NoTerminatorAmongTheBytes) { EXPECT_EQ(host::ToUtf8(L"abc").size(), 3u); }

}  // namespace
}  // namespace host_test
