/*
 * Starts a process and follows it through its handle, using its process id to pick its window out
 * of the desktop's top-level ones. A failed start leaves the handle empty, and the waiting methods
 * then return at once. The wait for a window is a poll built on waitWhileRunning.
 */
#include "program_run.h"

#include <gtest/gtest.h>

namespace installer_tests {
namespace {

struct WindowSearch {
  DWORD processId;
  HWND found = nullptr;
};

// TRUE asks EnumWindows for the next window; FALSE ends the enumeration at the first match.
BOOL CALLBACK considerWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<WindowSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

ProgramRun::ProgramRun(const std::filesystem::path& program, const std::filesystem::path& workingDirectory) {
  // Quotes keep a path with spaces as one argument. The string is not const because CreateProcessW
  // may write to its buffer.
  std::wstring commandLine = L"\"" + program.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      workingDirectory.empty() ? nullptr : workingDirectory.c_str(), &startup, &started)) {
    ADD_FAILURE() << "cannot start " << program << ": error " << GetLastError();
    return;
  }
  CloseHandle(started.hThread);
  process_.reset(started.hProcess);
  processId_ = started.dwProcessId;
}

ProgramRun::~ProgramRun() {
  if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.get(), 1);
    // TerminateProcess returns before the process has ended, so this wait keeps a later cleanup
    // from meeting files still in use.
    WaitForSingleObject(process_.get(), INFINITE);
  }
}

HWND ProgramRun::waitForShownWindow(std::chrono::milliseconds limit) {
  HWND shown = nullptr;
  waitWhileRunning(
      [&] {
        WindowSearch search{processId_};
        EnumWindows(considerWindow, reinterpret_cast<LPARAM>(&search));
        shown = search.found;
        return shown != nullptr;
      },
      limit);
  return shown;
}

bool ProgramRun::waitWhileRunning(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  if (!process_) return false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Between looks, wait on the process, so that one which ends instead is noticed at once.
  constexpr DWORD kLookEvery = 50;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    // The condition may have come true just before the process ended, so it is asked once more.
    if (WaitForSingleObject(process_.get(), kLookEvery) == WAIT_OBJECT_0) return done();
  }
  return done();
}

std::optional<DWORD> ProgramRun::closeAndWaitForExit(HWND window, std::chrono::milliseconds limit) {
  if (!process_) return std::nullopt;
  // Posted, not sent, so a window that does not respond cannot block the test beyond the limit.
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process_.get(), static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) return std::nullopt;
  DWORD exitCode = 0;
  GetExitCodeProcess(process_.get(), &exitCode);
  return exitCode;
}

std::wstring windowTitle(HWND window) {
  wchar_t title[256] = L"";
  GetWindowTextW(window, title, 256);
  return title;
}

}  // namespace installer_tests
