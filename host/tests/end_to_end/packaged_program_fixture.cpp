#include "packaged_program_fixture.h"

#include <embedder/tests/support/system_input.h>
#include "screen_capture.h"

#include <algorithm>

namespace host_test {

using window_testing::pressChord;

namespace {

// Pixels in physical units, as the program has them with its manifest.
class DpiAwareEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2); }
};
[[maybe_unused]] ::testing::Environment* const dpiAware = ::testing::AddGlobalTestEnvironment(new DpiAwareEnvironment);

}  // namespace

std::wstring packageFolder() {
  std::wstring folder = TARVIK_PACKAGE_DIR;
  std::replace(folder.begin(), folder.end(), L'/', L'\\');
  return folder;
}

void PackagedProgramTest::SetUp() {
  // Away from the window: a pointer over a control would draw its hover state.
  SetCursorPos(1900, 1060);
}

void PackagedProgramTest::start() {
  program_ = std::make_unique<HostProcess>(packageFolder() + L"\\tarvik_agent.exe", L"", record_, elsewhere_.path());
  ASSERT_TRUE(program_->started());
  window_ = program_->waitForVisibleWindow();
  ASSERT_NE(window_, nullptr) << program_->standardError();
  RECT client;
  GetClientRect(window_, &client);
  scale_ = GetDpiForWindow(window_) / 96.0;
  reference_ =
      std::make_unique<HeadlessReference>(packageFolder() + L"\\data\\app.so", packageFolder() + L"\\data\\assets",
                                          client.right, client.bottom, scale_, std::vector<std::string>{});
  ASSERT_TRUE(reference_->started());
}

bool PackagedProgramTest::screenShowsTheReference(std::chrono::seconds limit, std::string& mismatch) {
  const std::vector<std::uint32_t> expected = reference_->lastFrame();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const ScreenCapture capture = captureClientOnScreen(window_);
    const std::size_t differing = countDifferences(capture, expected, &mismatch);
    if (differing == 0) return true;
    if (std::chrono::steady_clock::now() >= deadline) {
      mismatch = std::to_string(differing) + " pixels differ, " + mismatch;
      // Both pictures beside the test, for a look at what differs.
      saveCapture(capture, "packaged_program_screen.png");
      saveCapture(ScreenCapture{capture.width, capture.height, expected}, "packaged_program_reference.png");
      return false;
    }
    // The window belongs to another process: nothing to wait on but the screen itself, or the
    // process's end.
    if (program_->waitForExit(std::chrono::milliseconds(50))) return false;
  }
}

void PackagedProgramTest::closeWithAltF4() {
  SetForegroundWindow(window_);
  pressChord({VK_MENU, VK_F4});
  ASSERT_TRUE(program_->waitForExit());
  EXPECT_EQ(program_->exitCode(), 0u);
}

}  // namespace host_test
