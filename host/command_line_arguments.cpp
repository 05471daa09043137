#include "command_line_arguments.h"

#include "utf8_conversion.h"

#include <windows.h>
// shellapi.h needs the types that windows.h declares.
#include <shellapi.h>

#include <memory>

namespace host {

namespace {

struct LocalMemoryReleaser {
  void operator()(wchar_t** memory) const noexcept { LocalFree(memory); }
};

}  // namespace

std::vector<std::string> CollectArguments() {
  int count = 0;
  const std::unique_ptr<wchar_t*, LocalMemoryReleaser> split(CommandLineToArgvW(GetCommandLineW(), &count));
  std::vector<std::string> arguments;
  if (!split) return arguments;
  // Element 0 is the program path, which the application never receives.
  for (int i = 1; i < count; ++i) arguments.push_back(ToUtf8(split.get()[i]));
  return arguments;
}

}  // namespace host
