/*
 * Builds an msiexec command line, runs it as a child process for up to two minutes and hands back
 * the exit code, the elapsed time and the decoded log. Installing and uninstalling share one path
 * and differ in the switch and the extra properties. A run that does not start or end in time is
 * recorded as a non-fatal test failure, and the caller still gets a result.
 */
#include "msiexec_run.h"

#include <base/win32/handles.h>

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>

namespace installer_tests {
namespace {

// msiexec parses its own command line: a quoted path is one argument, and our paths hold no quote.
std::wstring quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

std::wstring readLog(const std::filesystem::path& log) {
  std::ifstream file(log, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // A log that is missing or empty stops here, since MultiByteToWideChar fails on a length of
  // zero.
  if (bytes.empty()) return {};
  // The verbose log is written in the installer's ANSI code page.
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
  return text;
}

MsiexecResult runMsiexec(const std::wstring& operation, const std::wstring& target, const std::filesystem::path& log,
                         const std::wstring& properties = {}) {
  // Otherwise a log left by an earlier run could be read as this one's when msiexec writes none.
  std::filesystem::remove(log);
  std::wstring commandLine =
      L"msiexec.exe " + operation + L" " + quoted(target) + L" /qn /l*v " + quoted(log.wstring());
  // Properties go in unquoted, so a value with spaces must bring its own quotes.
  if (!properties.empty()) commandLine += L" " + properties;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  const auto start = std::chrono::steady_clock::now();
  // CreateProcessW may write into the command line, hence the mutable buffer.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    MsiexecResult notStarted;
    notStarted.exitCode = GetLastError();
    ADD_FAILURE() << "msiexec did not start: error " << notStarted.exitCode;
    return notStarted;
  }
  const engine::win32::UniqueHandle process(started.hProcess);
  const engine::win32::UniqueHandle thread(started.hThread);
  // A silent run ends by itself; one that waits for an answer nobody can give is a failure.
  constexpr DWORD kLimit = 120'000;
  MsiexecResult result;
  if (WaitForSingleObject(process.get(), kLimit) != WAIT_OBJECT_0) {
    TerminateProcess(process.get(), 1);
    ADD_FAILURE() << "msiexec still ran after two minutes";
  }
  // Taken before the log is read, so that decoding does not count.
  result.duration = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  GetExitCodeProcess(process.get(), &result.exitCode);
  result.log = readLog(log);
  return result;
}

}  // namespace

MsiexecResult installSilently(const std::filesystem::path& package, const std::filesystem::path& log,
                              const std::wstring& properties) {
  return runMsiexec(L"/i", package.wstring(), log, properties);
}

MsiexecResult uninstallSilently(const std::wstring& productOrPackage, const std::filesystem::path& log) {
  return runMsiexec(L"/x", productOrPackage, log);
}

}  // namespace installer_tests
