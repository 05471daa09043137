#include "store_python_stub.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace tarvik {

namespace {

// Windows file names and package ids compare without regard to ASCII case.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && sameIgnoringCase(text.substr(text.size() - end.size()), end);
}

bool startsWithIgnoringCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && sameIgnoringCase(text.substr(0, start.size()), start);
}

std::string_view fileName(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace

bool isPythonRedirector(const engine::io::AppExecutionAlias& alias) {
  // The redirector's program, wherever the package is installed; or, should the program be
  // renamed, the App Installer's application of that name.
  if (sameIgnoringCase(fileName(alias.targetPath), "AppInstallerPythonRedirector.exe")) return true;
  return startsWithIgnoringCase(alias.packageId, "Microsoft.DesktopAppInstaller_") &&
         endsWithIgnoringCase(alias.applicationId, "!PythonRedirector");
}

bool endedAsStorePythonStub(int exitCode, const engine::io::CapturedOutput& standardOutput) {
  return exitCode == kStoreStubExitCode && standardOutput.totalBytes == 0;
}

}  // namespace tarvik
