// Starts a program the way its shortcut does and follows its top-level window: shown, closed,
// and the exit code that the process ends with.
#pragma once

#include <base/win32/handles.h>
#include <embedder/tests/support/posted_input.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace installer_tests {

class ProgramRun {
 public:
  // Fails the calling test when the program does not start.
  ProgramRun(const std::filesystem::path& program, const std::filesystem::path& workingDirectory);
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;
  // A run still going at the end of a test is ended, so that no process outlives it.
  ~ProgramRun();

  // The process's first visible top-level window, once it has one; nullptr when the process
  // ended first or the time ran out.
  HWND waitForShownWindow(std::chrono::milliseconds limit);
  // Asks the window to close, as its close button does, and waits for the process to end.
  std::optional<DWORD> closeAndWaitForExit(HWND window, std::chrono::milliseconds limit);
  // Waits, while the process runs, until `done` holds; false when the process ended first or the
  // time ran out.
  bool waitWhileRunning(const std::function<bool()>& done, std::chrono::milliseconds limit);

 private:
  engine::win32::UniqueHandle process_;
  DWORD processId_ = 0;
};

std::wstring windowTitle(HWND window);

using window_testing::postKey;
using window_testing::postText;

}  // namespace installer_tests
