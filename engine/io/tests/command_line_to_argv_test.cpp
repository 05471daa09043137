// The Windows command-line fuzz target's corpus, hard cases included, checked against the real
// CommandLineToArgvW: the fuzz target checks the quoting against a model of the splitting rules
// natively, and this checks the model's verdict where it matters, on Windows itself (or Wine).
#include <base/utf16.h>
#include <base/utf8.h>
#include <base/win32/handles.h>
#include <io/tests/fuzz/command_line_case.h>
#include <io/windows_command_line.h>

#include <gtest/gtest.h>
#include <windows.h>
// shellapi.h needs the types that windows.h declares.
#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine::io {
namespace {

std::vector<std::u16string> splitByWindows(const std::u16string& line) {
  int count = 0;
  win32::UniqueLocalMemory<wchar_t*> argv(CommandLineToArgvW(reinterpret_cast<const wchar_t*>(line.c_str()), &count));
  std::vector<std::u16string> result;
  for (int i = 0; argv && i < count; ++i) result.emplace_back(reinterpret_cast<const char16_t*>(argv.get()[i]));
  return result;
}

TEST(CommandLineToArgvW, SplitsEveryCorpusCaseBackIntoItsArguments) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(COMMAND_LINE_CORPUS)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const fuzz::CommandLineCase input = fuzz::readCommandLineCase(bytes);
    // What the fuzz target skips or expects refused: not UTF-8, or a program name that cannot
    // be written.
    bool usable =
        !base::findInvalidUtf8(input.program) && !input.program.empty() && input.program.find('"') == std::string::npos;
    for (const std::string& argument : input.arguments) usable = usable && !base::findInvalidUtf8(argument);
    if (!usable) continue;

    std::vector<std::u16string> expected{base::utf8ToUtf16(input.program).text};
    for (const std::string& argument : input.arguments) expected.push_back(base::utf8ToUtf16(argument).text);
    const std::string line = windowsCommandLine(input.program, input.arguments);
    EXPECT_EQ(splitByWindows(base::utf8ToUtf16(line).text), expected)
        << entry.path().filename().string() << ": " << line;
    ++checked;
  }
  EXPECT_GE(checked, 8);  // at least the hard cases (hard_*)
}

}  // namespace
}  // namespace engine::io
