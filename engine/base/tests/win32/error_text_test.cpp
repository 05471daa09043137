// An error code's words: the code always, the system's text on the same line when it has one.
#include <base/win32/error_text.h>

#include <gtest/gtest.h>

namespace engine::win32 {
namespace {

TEST(ErrorText, IsTheCodeAndTheSystemsTextOnOneLine) {
  const std::string text = errorText(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(text.rfind("error 2: ", 0), 0u) << text;
  EXPECT_GT(text.size(), std::string("error 2: ").size()) << text;
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  EXPECT_NE(text.back(), ' ') << text;
}

TEST(ErrorText, ACodeWithoutTextIsTheCodeAlone) {
  EXPECT_EQ(errorText(0x2FFFFFFF), "error 805306367");
  // A module that has no such message: still the code alone, not an empty line.
  EXPECT_EQ(errorText(0x2FFFFFFF, GetModuleHandleW(nullptr)), "error 805306367");
}

}  // namespace
}  // namespace engine::win32
