// Win32Window on its own, with a plain child window as its content: the scaled rectangle, the
// order of closing and opening, the class's lifetime, the content's fit and focus, the quit.
#include "win32_window.h"
#include "test_window.h"
#include "window_class_registry.h"
#include "window_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace host_test {
namespace {

// Keeps the order in which the window saw its creation, its destruction and its closing hook.
class LoggingWindow : public host::Win32Window {
 public:
  std::vector<std::string>& log() { return log_; }

 protected:
  // Logs before the base class acts, with the handle from the message itself. A window still open
  // when the object dies is destroyed by the base destructor, where this override no longer
  // applies, so that destruction leaves no entry.
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_CREATE) log_.push_back("create " + std::to_string(reinterpret_cast<std::uintptr_t>(window)));
    if (message == WM_DESTROY) log_.push_back("destroy " + std::to_string(reinterpret_cast<std::uintptr_t>(window)));
    return Win32Window::HandleMessage(window, message, wparam, lparam);
  }
  void BeforeClose() override { log_.push_back("before-close"); }

 private:
  std::vector<std::string> log_;
};

// Asks Windows itself, so that the registry object's own idea of the registration can be checked
// against it.
bool classRegistered() {
  WNDCLASSEXW info{};
  info.cbSize = sizeof(info);
  return GetClassInfoExW(GetModuleHandleW(nullptr), host::kWindowClassName, &info) != 0;
}

// Tells whether a quit was posted and takes it off the queue, so that it cannot be seen a second
// time by a later check.
bool takeQuitMessage() {
  MSG message;
  return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

// These two must build the same text as HandleMessage logs, since the tests find entries by
// comparing whole strings.
std::string created(HWND window) { return "create " + std::to_string(reinterpret_cast<std::uintptr_t>(window)); }
std::string destroyed(HWND window) { return "destroy " + std::to_string(reinterpret_cast<std::uintptr_t>(window)); }

class Win32WindowTest : public ::testing::Test {
 protected:
  // The windows are locals of the test bodies and already gone by now. A quit left by their
  // destruction is removed first, so that it meets neither the pump nor the next test.
  void TearDown() override {
    takeQuitMessage();
    embedder_test::pumpUntilIdle(std::chrono::milliseconds(30));
  }

  // A plain child of 10 by 10 pixels, far smaller than the client areas used here, so that it can
  // only fill one if the window resized it.
  HWND makeContent(HWND parent) {
    return CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  }
};

TEST_F(Win32WindowTest, OpensHiddenAndShowsInTheNormalState) {
  LoggingWindow window;
  ASSERT_TRUE(window.Open(L"hidden", {10, 10}, {640, 360}));
  EXPECT_FALSE(IsWindowVisible(window.GetHandle()));
  window.ShowNormal();
  EXPECT_TRUE(IsWindowVisible(window.GetHandle()));
  EXPECT_FALSE(IsIconic(window.GetHandle()));
  EXPECT_FALSE(IsZoomed(window.GetHandle()));
}

TEST_F(Win32WindowTest, OpeningTwiceDestroysTheFirstWindowBeforeCreatingTheSecond) {
  LoggingWindow window;
  ASSERT_TRUE(window.Open(L"first", {10, 10}, {640, 360}));
  // Both handles are kept as plain values, because the object holds only its current window.
  const HWND first = window.GetHandle();
  ASSERT_TRUE(window.Open(L"second", {10, 10}, {640, 360}));
  const HWND second = window.GetHandle();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(IsWindow(second));
  const auto& log = window.log();
  const auto firstGone = std::find(log.begin(), log.end(), destroyed(first));
  const auto secondMade = std::find(log.begin(), log.end(), created(second));
  ASSERT_NE(firstGone, log.end());
  ASSERT_NE(secondMade, log.end());
  // The iterators point into the same vector, so the smaller one is the earlier entry. The
  // assertions before it rule out a missing entry, which would compare as the end.
  EXPECT_LT(firstGone, secondMade);
}

TEST_F(Win32WindowTest, ClassIsUnregisteredWhenTheLastWindowObjectGoes) {
  auto first = std::make_unique<LoggingWindow>();
  auto second = std::make_unique<LoggingWindow>();
  ASSERT_TRUE(first->Open(L"one", {10, 10}, {320, 200}));
  ASSERT_TRUE(second->Open(L"two", {40, 40}, {320, 200}));
  // The count is of window objects: two now, one after the first goes, which must leave the class
  // registered for the other.
  EXPECT_EQ(host::Win32Window::LiveWindowCount(), 2);
  const HWND secondWindow = second->GetHandle();

  first.reset();
  EXPECT_TRUE(classRegistered());
  EXPECT_TRUE(host::WindowClassRegistry::GetInstance().IsRegistered());

  // Still open: the destruction destroys the window first, then unregisters the class.
  second.reset();
  EXPECT_FALSE(IsWindow(secondWindow));
  EXPECT_FALSE(classRegistered());
  EXPECT_FALSE(host::WindowClassRegistry::GetInstance().IsRegistered());
  EXPECT_EQ(host::Win32Window::LiveWindowCount(), 0);
}

TEST_F(Win32WindowTest, ContentFillsTheClientAreaAndKeepsTheFocus) {
  LoggingWindow window;
  ASSERT_TRUE(window.Open(L"content", {10, 10}, {640, 360}));
  window.ShowNormal();
  // Starts out under the desktop window, so the parent check below shows that attaching really
  // moved it.
  const HWND content = makeContent(GetDesktopWindow());
  window.AttachContent(content);
  EXPECT_EQ(GetParent(content), window.GetHandle());
  EXPECT_EQ(GetFocus(), content);

  // Brings the content's screen rectangle into the window's client coordinates, as two points, and
  // compares it with the client area.
  auto fits = [&] {
    RECT client = window.ClientArea(), placed;
    GetWindowRect(content, &placed);
    MapWindowPoints(HWND_DESKTOP, window.GetHandle(), reinterpret_cast<POINT*>(&placed), 2);
    return EqualRect(&client, &placed) != 0;
  };
  EXPECT_TRUE(fits());
  // Changes only the outer size; the content has to follow from the window's own handling of the
  // resize, as nothing attaches it again.
  SetWindowPos(window.GetHandle(), nullptr, 0, 0, 500, 420, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(fits());

  // Activation and deactivation alike bring the focus back to the content.
  for (WPARAM state : {WPARAM{WA_INACTIVE}, WPARAM{WA_ACTIVE}}) {
    // Takes the focus away first, or the check could pass on focus left over from the step before.
    SetFocus(nullptr);
    SendMessageW(window.GetHandle(), WM_ACTIVATE, state, 0);
    EXPECT_EQ(GetFocus(), content) << state;
  }
}

TEST_F(Win32WindowTest, DpiChangeMovesToTheSuggestedRectangleAndRefitsTheContent) {
  LoggingWindow window;
  ASSERT_TRUE(window.Open(L"dpi", {10, 10}, {640, 360}));
  const HWND content = makeContent(GetDesktopWindow());
  window.AttachContent(content);
  // What the system would suggest on going from 96 to 144 DPI, a factor of 1.5: 640 by 360 becomes
  // 960 by 540. The position differs from the opening one too, so a window that only resized would
  // fail.
  RECT suggested{30, 40, 30 + 960, 40 + 540};
  EXPECT_EQ(SendMessageW(window.GetHandle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested)),
            0);
  RECT outer;
  GetWindowRect(window.GetHandle(), &outer);
  EXPECT_TRUE(EqualRect(&outer, &suggested))
      << outer.left << ", " << outer.top << ", " << outer.right << ", " << outer.bottom;
  RECT client = window.ClientArea(), placed;
  GetWindowRect(content, &placed);
  MapWindowPoints(HWND_DESKTOP, window.GetHandle(), reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_TRUE(EqualRect(&client, &placed));
}

// The part of the nearest monitor that the taskbar leaves free. The structure's size must be
// filled in before the call, or it fails.
RECT workAreaAt(POINT point) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcWork;
}

std::string describe(const RECT& r) {
  return std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom);
}

// Run at 96 DPI: the requested rectangle is in pixels.
TEST_F(Win32WindowTest, ARectangleThatDoesNotFitTheWorkAreaIsShrunkAndMovedIntoIt) {
  // The expected rectangles are derived from the real work area, so the test holds on different
  // screens, provided the area has room for the sizes that are to be kept, such as 640 by 360 at
  // an offset of 10. On a work area from 0, 0 to 1920, 1040, the third case asks for 1820, 990 and
  // expects 1280, 680 to 1920, 1040; the fourth asks for a width of 1921 and gets 1920, with the
  // left edge moved from 10 to 0 and the top still at 20.
  const RECT work = workAreaAt({10, 10});
  const int workWidth = work.right - work.left, workHeight = work.bottom - work.top;
  const struct {
    const char* name;
    host::WindowOrigin origin;
    host::WindowExtent size;
    RECT expected;
  } cases[] = {
      {"fits: exactly as asked",
       {work.left + 10, work.top + 10},
       {640, 360},
       {work.left + 10, work.top + 10, work.left + 650, work.top + 370}},
      {"too large: the whole work area", {work.left + 10, work.top + 10}, {workWidth + 500, workHeight + 300}, work},
      {"off the right and bottom edges: moved back, size kept",
       {work.right - 100, work.bottom - 50},
       {640, 360},
       {work.right - 640, work.bottom - 360, work.right, work.bottom}},
      {"too wide only: as wide as the work area, the height kept",
       {work.left + 10, work.top + 20},
       {workWidth + 1, 400},
       {work.left, work.top + 20, work.right, work.top + 420}},
  };
  // A new window for each case, so no placement carries over. The trace names the case, which the
  // shared assertions would not show.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoggingWindow window;
    ASSERT_TRUE(window.Open(L"fit", c.origin, c.size));
    RECT outer;
    GetWindowRect(window.GetHandle(), &outer);
    EXPECT_TRUE(EqualRect(&outer, &c.expected)) << describe(outer) << " instead of " << describe(c.expected);
  }
}

TEST_F(Win32WindowTest, ASuggestedRectangleThatDoesNotFitIsKeptWithinTheWorkArea) {
  const RECT work = workAreaAt({10, 10});
  LoggingWindow window;
  ASSERT_TRUE(window.Open(L"dpi", {10, 10}, {640, 360}));
  // Reaches 760 pixels past the right edge (960 - 200). The window is expected to move left by
  // just that much, to work.right - 960, with its size and its top edge kept.
  RECT suggested{work.right - 200, work.top + 40, work.right - 200 + 960, work.top + 40 + 540};
  SendMessageW(window.GetHandle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  RECT outer;
  GetWindowRect(window.GetHandle(), &outer);
  const RECT expected{work.right - 960, work.top + 40, work.right, work.top + 580};
  EXPECT_TRUE(EqualRect(&outer, &expected)) << describe(outer);
}

TEST_F(Win32WindowTest, TheWindowCannotBeMadeSmallerThanItsMinimum) {
  LoggingWindow window;
  ASSERT_TRUE(window.Open(L"minimum", {10, 10}, {640, 360}));
  // The request has to stay below kMinimumWindowSize in both directions, or the limit would not
  // show. The result is compared with the constant in pixels, unscaled.
  SetWindowPos(window.GetHandle(), nullptr, 0, 0, 192, 152, SWP_NOMOVE | SWP_NOZORDER);
  RECT outer;
  GetWindowRect(window.GetHandle(), &outer);
  EXPECT_EQ(outer.right - outer.left, host::kMinimumWindowSize.cx);
  EXPECT_EQ(outer.bottom - outer.top, host::kMinimumWindowSize.cy);
}

TEST_F(Win32WindowTest, DestructionPostsTheQuitOnlyWhenAskedTo) {
  // Taking the quit off the queue in the first round is what lets the second prove that none was
  // posted.
  for (bool quit : {true, false}) {
    LoggingWindow window;
    ASSERT_TRUE(window.Open(L"quit", {10, 10}, {320, 200}));
    window.SetQuitOnDestroy(quit);
    // The close box's way: the default handling of WM_CLOSE destroys the window.
    SendMessageW(window.GetHandle(), WM_CLOSE, 0, 0);
    // The object lives on after its window and must have let go of the handle.
    EXPECT_EQ(window.GetHandle(), nullptr);
    EXPECT_EQ(takeQuitMessage(), quit);
    const auto& log = window.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "before-close"), log.end());
  }
}

}  // namespace
}  // namespace host_test
