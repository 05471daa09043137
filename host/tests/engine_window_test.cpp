// EngineWindow in this process with the real engine and the recording application: hidden
// until the first frame and shown once, the view in the client area with the focus, fonts
// reloaded on a change, the engine released inside the window's destruction, and a failed
// engine leaving no window.
#include "engine_window.h"
#include "host_process.h"
#include "show_counting_window.h"
#include "test_window.h"
#include "window_class_registry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace host_test {
namespace {

using embedder_test::pumpUntil;
using embedder_test::pumpUntilIdle;

// The recording application writes to the file this process names in its environment.
class RecordScope {
 public:
  explicit RecordScope(const EventRecordFile& record) {
    SetEnvironmentVariableW(L"HOST_TEST_RECORD", record.path().c_str());
  }
  ~RecordScope() { SetEnvironmentVariableW(L"HOST_TEST_RECORD", nullptr); }
};

class EngineWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { SetCursorPos(1900, 1060); }

  void TearDown() override {
    window_.reset();
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    pumpUntilIdle(std::chrono::milliseconds(30));
  }

  void openAndWaitForFirstFrame() {
    window_ = std::make_unique<ShowCountingWindow>(host::EngineProject(L"data"));
    ASSERT_TRUE(window_->Open(L"engine window", {10, 10}, {640, 360}));
    visibleAfterOpen_ = IsWindowVisible(window_->GetHandle()) != 0;
    ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(window_->GetHandle()) != 0; }));
  }

  EventRecordFile record_;
  RecordScope recordScope_{record_};
  std::unique_ptr<ShowCountingWindow> window_;
  bool visibleAfterOpen_ = true;
};

TEST_F(EngineWindowTest, StaysHiddenUntilTheFirstFrameAndIsShownOnceInTheNormalState) {
  ASSERT_NO_FATAL_FAILURE(openAndWaitForFirstFrame());
  EXPECT_FALSE(visibleAfterOpen_);
  const auto frames = record_.linesStartingWith("frame ");
  ASSERT_FALSE(frames.empty());
  EXPECT_NE(frames.front().find("visible=0"), std::string::npos) << frames.front();
  EXPECT_FALSE(IsIconic(window_->GetHandle()));
  EXPECT_FALSE(IsZoomed(window_->GetHandle()));

  // Later frames (a resize brings one) do not show the window again.
  SetWindowPos(window_->GetHandle(), nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_TRUE(pumpUntil([&] { return record_.linesStartingWith("frame ").size() > frames.size(); }));
  pumpUntilIdle();
  EXPECT_EQ(window_->timesShown(), 1);
}

TEST_F(EngineWindowTest, ViewFillsTheClientAreaAndHasTheFocus) {
  ASSERT_NO_FATAL_FAILURE(openAndWaitForFirstFrame());
  const HWND view = GetWindow(window_->GetHandle(), GW_CHILD);
  ASSERT_NE(view, nullptr);
  const RECT client = window_->ClientArea();
  RECT placed;
  GetWindowRect(view, &placed);
  MapWindowPoints(HWND_DESKTOP, window_->GetHandle(), reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_TRUE(EqualRect(&placed, &client));
  EXPECT_EQ(GetFocus(), view);
  // The first frame came at the client size: the view was created at it.
  const auto frames = record_.linesStartingWith("frame ");
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(
      frames.front().rfind("frame " + std::to_string(client.right) + " " + std::to_string(client.bottom) + " ", 0), 0u)
      << frames.front();
}

TEST_F(EngineWindowTest, FontChangeMakesTheEngineReloadItsFonts) {
  ASSERT_NO_FATAL_FAILURE(openAndWaitForFirstFrame());
  // WM_FONTCHANGE's default processing returns 0 and changes nothing that can be seen, so the
  // result is what shows that it went on to the base handling.
  EXPECT_EQ(SendMessageW(window_->GetHandle(), WM_FONTCHANGE, 0, 0), 0);
  EXPECT_TRUE(pumpUntil([&] { return !record_.linesStartingWith("fonts-changed").empty(); }));
}

TEST_F(EngineWindowTest, ClosingReleasesTheEngineInsideTheWindowsDestruction) {
  ASSERT_NO_FATAL_FAILURE(openAndWaitForFirstFrame());
  window_->SetQuitOnDestroy(true);
  SendMessageW(window_->GetHandle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(window_->GetHandle(), nullptr);
  EXPECT_EQ(record_.linesStartingWith("shutdown"), std::vector<std::string>{"shutdown window=1 quit=0"});
  MSG quit;
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(EngineWindowTest, EngineThatCannotBeCreatedFailsTheOpenAndLeavesNoWindow) {
  window_ = std::make_unique<ShowCountingWindow>(host::EngineProject(L"no-such-data"));
  EXPECT_FALSE(window_->Open(L"engine window", {10, 10}, {640, 360}));
  window_.reset();
  EXPECT_EQ(FindWindowW(host::kWindowClassName, nullptr), nullptr);
  EXPECT_TRUE(record_.lines().empty());
}

}  // namespace
}  // namespace host_test
