// The arguments the application receives, for command lines with and without arguments, against
// the system's own splitting of the same line: the check for arguments, which spares loading
// shell32 when there are none, must never drop one that CommandLineToArgvW would give.
#include "command_line_arguments.h"
#include <base/win32/handles.h>
#include "utf8_conversion.h"

#include <gtest/gtest.h>
#include <windows.h>
// shellapi.h needs the types that windows.h declares.
#include <shellapi.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace host_test {
namespace {

// The name becomes part of the generated test's name, so it must be unique and free of spaces and
// punctuation.
struct CommandLineCase {
  const char* name;
  std::wstring line;
  bool hasArguments;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name instead of its raw
// bytes.
void PrintTo(const CommandLineCase& input, std::ostream* out) { *out << input.name; }

// Only a leading quote lets the path hold blanks. In QuoteInsideAPlainPath the path therefore ends
// at the first space, after C:\a"b, and c"\tarvik_agent.exe counts as an argument; after an
// unclosed leading quote, --trace still belongs to the path.
const CommandLineCase kCommandLineCases[] = {
    {"Empty", L"", false},
    {"ProgramAlone", L"tarvik_agent.exe", false},
    {"QuotedPathWithBlanks", L"\"C:\\Program Files\\Tarvik\\tarvik_agent.exe\"", false},
    {"QuotedPathThenBlanks", L"\"C:\\Program Files\\Tarvik\\tarvik_agent.exe\"  \t ", false},
    {"PlainPathThenBlanks", L"C:\\Tarvik\\tarvik_agent.exe \t ", false},
    {"UnclosedQuoteRunsToTheEnd", L"\"C:\\Program Files\\tarvik_agent.exe --trace", false},
    {"OneArgument", L"tarvik_agent.exe --trace", true},
    {"TabBeforeTheArgument", L"tarvik_agent.exe\t--trace", true},
    {"QuotedPathThenArguments", L"\"C:\\Program Files\\Tarvik\\tarvik_agent.exe\"  \"a b\" c", true},
    {"ArgumentRightAfterTheClosingQuote", L"\"C:\\Program Files\\tarvik_agent.exe\"x", true},
    {"QuoteInsideAPlainPath", L"C:\\a\"b c\"\\tarvik_agent.exe", true},
    {"EmptyQuotedArgument", L"tarvik_agent.exe \"\"", true},
    {"AccentedArgument", L"tarvik_agent.exe contr\u00f4les", true},
};

std::vector<std::string> splitBySystem(const std::wstring& line) {
  int count = 0;
  const engine::win32::UniqueLocalMemory<wchar_t*> split(CommandLineToArgvW(line.c_str(), &count));
  std::vector<std::string> arguments;
  for (int i = 1; split && i < count; ++i) arguments.push_back(host::ToUtf8(split.get()[i]));
  return arguments;
}

class CommandLineArgumentsTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineArgumentsTest, ArgumentsAreFoundWhereTheSystemFindsThemAndSplitAsItSplitsThem) {
  const CommandLineCase& input = GetParam();
  EXPECT_EQ(host::HasArgumentsPastProgramPath(input.line), input.hasArguments);
  const std::vector<std::string> expected = splitBySystem(input.line);
  // Checks the table itself: hasArguments is written by hand, and the system's split decides
  // whether it is right.
  EXPECT_EQ(expected.empty(), !input.hasArguments) << "the case's expectation disagrees with the system";
  EXPECT_EQ(host::SplitArguments(input.line.c_str()), expected);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, CommandLineArgumentsTest, ::testing::ValuesIn(kCommandLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host_test
