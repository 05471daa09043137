#include "command_line_arguments.h"

#include <base/win32/handles.h>
#include "utf8_conversion.h"

#include <windows.h>
// shellapi.h needs the types that windows.h declares.
#include <shellapi.h>

#include <memory>

namespace host {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

bool HasArgumentsPastProgramPath(std::wstring_view commandLine) {
  std::size_t end = 0;
  if (!commandLine.empty() && commandLine.front() == L'"') {
    const std::size_t closing = commandLine.find(L'"', 1);
    end = closing == std::wstring_view::npos ? commandLine.size() : closing + 1;
  } else {
    while (end < commandLine.size() && !IsBlank(commandLine[end])) ++end;
  }
  while (end < commandLine.size() && IsBlank(commandLine[end])) ++end;
  return end < commandLine.size();
}

std::vector<std::string> SplitArguments(const wchar_t* commandLine) {
  std::vector<std::string> arguments;
  // How users start the program, from its shortcut: no arguments, and then shell32 (with what it
  // loads in turn) is never loaded at all.
  if (!HasArgumentsPastProgramPath(commandLine)) return arguments;
  int count = 0;
  const engine::win32::UniqueLocalMemory<wchar_t*> split(CommandLineToArgvW(commandLine, &count));
  if (!split) return arguments;
  // Element 0 is the program path, which the application never receives.
  for (int i = 1; i < count; ++i) arguments.push_back(ToUtf8(split.get()[i]));
  return arguments;
}

std::vector<std::string> CollectArguments() { return SplitArguments(GetCommandLineW()); }

}  // namespace host
