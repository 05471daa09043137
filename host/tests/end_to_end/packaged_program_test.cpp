// The packaged program end to end, as a user runs it: build/package/tarvik_agent/tarvik_agent.exe
// started from another folder, looked at on the screen, used with the mouse and the keyboard
// through the system's input path, and closed with alt+F4.
//
// What it shows is compared with the same application library run on the headless embedder in
// this process. The agent's own steps run when the package holds the agent; until then it holds
// the demonstration library, which gets only the generic checks.
#include "headless_reference.h"
#include "host_process.h"
#include "screen_capture.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace host_test {
namespace {

// Pixels in physical units, as the program has them with its manifest.
class DpiAwareEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2); }
};
[[maybe_unused]] ::testing::Environment* const dpiAware = ::testing::AddGlobalTestEnvironment(new DpiAwareEnvironment);

std::wstring packageFolder() {
  std::wstring folder = TARVIK_PACKAGE_DIR;
  std::replace(folder.begin(), folder.end(), L'/', L'\\');
  return folder;
}

std::wstring packagedProgram() { return packageFolder() + L"\\tarvik_agent.exe"; }

void sendKey(WORD virtualKey, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof(input));
}

void pressChord(std::initializer_list<WORD> keys) {
  for (WORD key : keys) sendKey(key, false);
  for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) sendKey(*key, true);
}

class PackagedProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Away from the window: a pointer over a control would draw its hover state.
    SetCursorPos(1900, 1060);
  }

  // Waits for a capture of the window that matches the reference, the way a person looks again
  // until the screen has settled; false when none did within the limit.
  bool screenShows(HostProcess& program, HWND window, const std::vector<std::uint32_t>& reference,
                   std::string& mismatch) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      const ScreenCapture capture = captureClientOnScreen(window);
      const std::size_t differing = countDifferences(capture, reference, &mismatch);
      if (differing == 0) return true;
      if (std::chrono::steady_clock::now() >= deadline) {
        mismatch = std::to_string(differing) + " pixels differ, " + mismatch;
        saveCapture(capture, "packaged_program_mismatch.png");
        return false;
      }
      // The window belongs to another process: nothing to wait on but the screen itself, or
      // the process's end.
      if (program.waitForExit(std::chrono::milliseconds(50))) return false;
    }
  }

  void closeWithAltF4(HostProcess& program, HWND window) {
    SetForegroundWindow(window);
    pressChord({VK_MENU, VK_F4});
    ASSERT_TRUE(program.waitForExit());
    EXPECT_EQ(program.exitCode(), 0u);
  }

  EventRecordFile record_;
  TemporaryFolder elsewhere_;
};

TEST_F(PackagedProgramTest, StartedFromAnotherFolderShowsTheStartStateAndEndsWithAltF4) {
  HostProcess program(packagedProgram(), L"", record_, elsewhere_.path());
  ASSERT_TRUE(program.started());
  const HWND window = program.waitForVisibleWindow();
  ASSERT_NE(window, nullptr) << program.standardError();

  RECT client;
  GetClientRect(window, &client);
  const double scale = GetDpiForWindow(window) / 96.0;
  HeadlessReference reference(packageFolder() + L"\\data\\app.so", packageFolder() + L"\\data\\assets", client.right,
                              client.bottom, scale, {});
  ASSERT_TRUE(reference.started());
  std::string mismatch;
  EXPECT_TRUE(screenShows(program, window, reference.lastFrame(), mismatch)) << mismatch;

  closeWithAltF4(program, window);
}

}  // namespace
}  // namespace host_test
