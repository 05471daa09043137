// Windows command-line quoting: any program name and arguments (valid UTF-8, no NUL) written by
// windowsCommandLine come back identical when split by the C runtime's rules and by
// CommandLineToArgvW's (windows_argv_model.h); a program name that cannot be written is refused.
// The corpus is also checked against the real CommandLineToArgvW under Wine
// (command_line_to_argv_test.cpp).
#include <base/testing/fuzz_check.h>
#include <base/utf8.h>
#include <io/process_start_failure.h>
#include <io/windows_command_line.h>
#include "command_line_case.h"
#include "windows_argv_model.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace engine::io;
  const fuzz::CommandLineCase input =
      fuzz::readCommandLineCase(std::string_view(reinterpret_cast<const char*>(data), size));
  if (engine::base::findInvalidUtf8(input.program)) return 0;
  for (const std::string& argument : input.arguments) {
    if (engine::base::findInvalidUtf8(argument)) return 0;
  }

  const bool writable = !input.program.empty() && input.program.find('"') == std::string::npos;
  std::string line;
  try {
    line = windowsCommandLine(input.program, input.arguments);
  } catch (const ProcessArgumentFailure&) {
    FUZZ_CHECK(!writable);
    return 0;
  }
  FUZZ_CHECK(writable);
  FUZZ_CHECK(line.find('\0') == std::string::npos);

  std::vector<std::string> expected{input.program};
  expected.insert(expected.end(), input.arguments.begin(), input.arguments.end());
  FUZZ_CHECK(fuzz::splitWindowsCommandLine(line, fuzz::ArgvRules::CRuntime) == expected);
  FUZZ_CHECK(fuzz::splitWindowsCommandLine(line, fuzz::ArgvRules::CommandLineToArgvW) == expected);
  return 0;
}
