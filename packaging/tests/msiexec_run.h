// Runs msiexec silently, as a device-management tool does, and keeps what it logged.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace installer_tests {

struct MsiexecResult {
  unsigned long exitCode = 0;
  std::wstring log;  // the verbose log, decoded from the installer's code page
  std::chrono::milliseconds duration{};
};

// msiexec /i PACKAGE /qn /l*v LOG [PROPERTIES], PROPERTIES as msiexec reads them (NAME=VALUE ...)
MsiexecResult installSilently(const std::filesystem::path& package, const std::filesystem::path& log,
                              const std::wstring& properties = {});
// msiexec /x PRODUCT-OR-PACKAGE /qn /l*v LOG
MsiexecResult uninstallSilently(const std::wstring& productOrPackage, const std::filesystem::path& log);

}  // namespace installer_tests
