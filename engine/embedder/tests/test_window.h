// What the window tests share: a top-level window that hosts the view the way the host program
// does, a message pump that waits for a condition, window captures, the demonstration
// application's probe, and the project that points at the staged program folder.
#pragma once

#include <embedder/engine_embedder.h>
#include <embedder/tests/probe_app/demo_app_probe.h>
#include <embedder/tests/support/pixel_capture.h>
#include <embedder/tests/support/system_input.h>
#include <embedder/tests/support/temporary_folder.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace embedder_test {

using namespace std::chrono_literals;

std::wstring executableDirectory();

// Pumps this thread's messages (translating keys, as the host does) until done() holds or the
// time runs out; returns done().
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s);
// Pumps until no message has arrived for `quiet`, so that paints and posted work have settled.
void pumpUntilIdle(std::chrono::milliseconds quiet = 150ms, std::chrono::milliseconds limit = 3s);

// The project with its strings kept alive for as long as the object.
class TestProject {
 public:
  TestProject(std::wstring libraryPath, std::vector<std::string> arguments = {}, std::string entryName = "");
  const UiEngineProject& get() const { return project_; }
  UiEngineProject& get() { return project_; }

 private:
  std::wstring assets_, icu_, library_;
  std::string entry_;
  std::vector<std::string> arguments_;
  std::vector<const char*> pointers_;
  UiEngineProject project_{};
};

// A top-level window in the host's manner: every message goes to the engine first; WM_SIZE fits
// the content; WM_DPICHANGED moves to the suggested rectangle.
class HostWindow {
 public:
  HostWindow(int clientWidth, int clientHeight);
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  ~HostWindow();

  HWND handle() const { return window_; }
  void setController(UiEngineViewController* controller) { controller_ = controller; }
  // Reparents the child, fits it to the client area and focuses it.
  void attachContent(HWND child);
  int messagesHandledByEngine() const { return handledByEngine_; }
  // Ends the thread's message loop when the window is closed.
  void setQuitOnDestroy(bool quit) { quitOnDestroy_ = quit; }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND window_ = nullptr;
  HWND content_ = nullptr;
  UiEngineViewController* controller_ = nullptr;
  int handledByEngine_ = 0;
  bool quitOnDestroy_ = false;
};

using window_testing::clickAt;
using window_testing::moveCursorTo;
using window_testing::pressChord;
using window_testing::sendMouse;
using window_testing::TemporaryFolder;
using window_testing::typeUnicode;

// The window's client area as the window's own device context holds it.
using Capture = window_testing::PixelCapture;
Capture captureClientArea(HWND window);

// The running demonstration application's probe (its module is found by the staged path).
DemoAppProbe readProbe();

// Runs with the current directory set elsewhere, and restores it.
class CurrentDirectoryScope {
 public:
  explicit CurrentDirectoryScope(const std::wstring& directory);
  CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
  CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;
  ~CurrentDirectoryScope();

 private:
  std::wstring previous_;
};

// Opens the demonstration application in a window and runs the message loop until it is closed,
// for a look at the real thing (the program's --show mode).
int showDemonstration();

std::wstring stagedLibraryPath();  // <exe dir>\data\app.so
std::wstring stagedAssetsPath();   // <exe dir>\data\assets

}  // namespace embedder_test
