#include <io/process_start_failure.h>
#include <io/windows_command_line.h>

#include <gtest/gtest.h>

using engine::io::quoteWindowsArgument;
using engine::io::windowsCommandLine;

// Expected forms worked out from the C runtime's rules; the round trip through a real child
// (child_process_test) checks them against the runtime itself.
TEST(WindowsCommandLine, QuotesEachArgumentForTheCRuntime) {
  struct Case {
    std::string argument;
    std::string quoted;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"a b", "\"a b\""},
      {"tab\there", "\"tab\there\""},
      {"\"q\"", "\"\\\"q\\\"\""},
      {"back\\slash\\", "back\\slash\\"},      // no quotes needed: backslashes stay literal
      {"with space\\", "\"with space\\\\\""},  // trailing backslash doubled before the quote
      {"\\\"", "\"\\\\\\\"\""},                // backslash then quote: 2*1+1 backslashes
      {"a\\\\b c", "\"a\\\\b c\""},            // backslashes not before a quote stay single
      {"\xC3\xA9\xE2\x80\xA6\xE2\x80\x99", "\xC3\xA9\xE2\x80\xA6\xE2\x80\x99"},
  };
  for (const Case& c : cases) EXPECT_EQ(quoteWindowsArgument(c.argument), c.quoted) << c.argument;
}

TEST(WindowsCommandLine, ProgramNameIsQuotedOnlyForBlanksAndCannotHoldQuotes) {
  EXPECT_EQ(windowsCommandLine("py", {"a b", ""}), "py \"a b\" \"\"");
  EXPECT_EQ(windowsCommandLine("C:\\Program Files\\x.exe", {}), "\"C:\\Program Files\\x.exe\"");
  EXPECT_THROW(windowsCommandLine("bad\"name", {}), engine::io::ProcessStartFailure);
  EXPECT_THROW(windowsCommandLine("", {}), engine::io::ProcessStartFailure);
}
