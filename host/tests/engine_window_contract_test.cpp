// EngineWindow against the fake ui_engine.dll that lies beside this program: what the host does
// with each answer the engine library may give, including those the real engine never gives
// (a message reported handled, a failed engine), and the monitor scale for each DPI.
#include "fake_engine_control.h"
#include "show_counting_window.h"
#include "system_call_seam.h"
#include "window_class_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace host_test {
namespace {

class FakeEngine {
 public:
  FakeEngine() {
    HMODULE library = GetModuleHandleW(L"ui_engine.dll");
    auto getState = reinterpret_cast<FakeEngineGetStateFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, FAKE_ENGINE_STATE_SYMBOL)));
    drawFrame_ = reinterpret_cast<FakeEngineDrawFrameFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, FAKE_ENGINE_DRAW_FRAME_SYMBOL)));
    // This call also resets the state to zeros. Each test has its own fixture and so its own
    // FakeEngine, which is why counters and failure switches never carry over from one test to the
    // next.
    state_ = getState ? getState() : nullptr;
  }
  FakeEngineState* state() const { return state_; }
  void drawFrame() const { drawFrame_(); }

 private:
  FakeEngineState* state_ = nullptr;
  FakeEngineDrawFrameFunction drawFrame_ = nullptr;
};

class EngineWindowContractTest : public ::testing::Test {
 protected:
  // The record of system calls is process-wide, so it is emptied before each test. Tests that set
  // no theme value rely on that.
  void SetUp() override {
    ASSERT_NE(fake_.state(), nullptr) << "the fake ui_engine.dll is not the one loaded";
    system_calls::record() = {};
  }
  // The window goes first, then the queue is drained, so that a message left by its destruction,
  // WM_QUIT included, cannot reach the next test on this thread.
  void TearDown() override {
    system_calls::record() = {};
    window_.reset();
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }

  // The window object is kept even when Open fails, so a test can still look at it or destroy it
  // at a moment of its choosing.
  bool open() {
    window_ = std::make_unique<ShowCountingWindow>(host::EngineProject(L"data"));
    return window_->Open(L"contract", {10, 10}, {640, 360});
  }
  // The fake creates its view as a child of the desktop, so it is found here only once the host
  // has made it a child of its own window.
  HWND view() const { return GetWindow(window_->GetHandle(), GW_CHILD); }

  FakeEngine fake_;
  std::unique_ptr<ShowCountingWindow> window_;
};

TEST_F(EngineWindowContractTest, ShownByTheFirstFrameOnlyAndOnce) {
  ASSERT_TRUE(open());
  EXPECT_EQ(fake_.state()->forcedRedraws, 1);
  EXPECT_FALSE(IsWindowVisible(window_->GetHandle()));
  // The fake calls the host's callback within this call, so the result can be checked at once,
  // without pumping messages.
  fake_.drawFrame();
  EXPECT_TRUE(IsWindowVisible(window_->GetHandle()));
  EXPECT_FALSE(IsIconic(window_->GetHandle()));
  EXPECT_FALSE(IsZoomed(window_->GetHandle()));
  // Hidden again by someone else, the window stays hidden through later frames.
  ShowWindow(window_->GetHandle(), SW_HIDE);
  // The first frame used up the callback, so this one reaches the host only if it registered
  // another.
  fake_.drawFrame();
  EXPECT_FALSE(IsWindowVisible(window_->GetHandle()));
  EXPECT_EQ(window_->timesShown(), 1);
}

TEST_F(EngineWindowContractTest, ViewIsCreatedAtTheClientSize) {
  ASSERT_TRUE(open());
  const RECT client = window_->ClientArea();
  // The client rectangle starts at 0, 0, so its right and bottom are the width and height expected
  // here.
  EXPECT_EQ(fake_.state()->viewWidth, client.right);
  EXPECT_EQ(fake_.state()->viewHeight, client.bottom);
}

// The keyboard focus reaches the view with the window's activation, which showing it on the
// first frame brings; not before, while the window is hidden.
TEST_F(EngineWindowContractTest, TheViewHasTheKeyboardFocusOnceTheWindowIsShown) {
  ASSERT_TRUE(open());
  EXPECT_NE(GetFocus(), view());
  fake_.drawFrame();
  EXPECT_EQ(GetFocus(), view());
}

TEST_F(EngineWindowContractTest, MessageTheEngineHandledNeverReachesTheBaseHandling) {
  ASSERT_TRUE(open());
  fake_.drawFrame();
  const HWND content = view();
  RECT before;
  GetWindowRect(content, &before);

  // From here each part names one message for the fake to report as handled, sends it, and checks
  // that the side effect of the base handling is absent.
  fake_.state()->handledMessage = WM_SIZE;
  fake_.state()->handledResult = 7;
  SetWindowPos(window_->GetHandle(), nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
  RECT after;
  GetWindowRect(content, &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left) << "the base resized the content";
  // The fake's own result, 7, has to come back to the sender unchanged.
  EXPECT_EQ(SendMessageW(window_->GetHandle(), WM_SIZE, 0, MAKELPARAM(900, 700)), 7);

  fake_.state()->handledMessage = WM_ACTIVATE;
  // The first frame gave the view the focus, so it is taken away first; otherwise the check below
  // could not tell whether the base had set it again.
  SetFocus(nullptr);
  SendMessageW(window_->GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_NE(GetFocus(), content) << "the base focused the content";

  fake_.state()->handledMessage = WM_FONTCHANGE;
  SendMessageW(window_->GetHandle(), WM_FONTCHANGE, 0, 0);
  EXPECT_EQ(fake_.state()->fontReloads, 0);
  EXPECT_EQ(system_calls::defaultHandlingCount(window_->GetHandle(), WM_FONTCHANGE), 0);

  // The theme value was absent while the window opened. Set to 0 now, it would make the base add
  // an attribute, so an unchanged count shows that the base was not reached.
  system_calls::record().appsUseLightTheme = 0;
  fake_.state()->handledMessage = WM_DWMCOLORIZATIONCOLORCHANGED;
  const std::size_t attributesSet = system_calls::record().windowAttributes.size();
  SendMessageW(window_->GetHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
  EXPECT_EQ(system_calls::record().windowAttributes.size(), attributesSet) << "the base changed the title bar";
}

TEST_F(EngineWindowContractTest, FontChangeReloadsTheFontsAndGoesOnToTheBase) {
  ASSERT_TRUE(open());
  // Messages passed on during the open are counted too, so only the difference from here is
  // compared.
  const int seen = fake_.state()->messagesSeen;
  EXPECT_EQ(SendMessageW(window_->GetHandle(), WM_FONTCHANGE, 0, 0), 0);
  EXPECT_EQ(fake_.state()->fontReloads, 1);
  EXPECT_EQ(fake_.state()->messagesSeen, seen + 1);
  // The base's handling of a message it has no case for is the system's default handling.
  EXPECT_EQ(system_calls::defaultHandlingCount(window_->GetHandle(), WM_FONTCHANGE), 1);
}

// The title bar is dark exactly when "AppsUseLightTheme" is 0: set when the window opens, and
// again at each colorization change; with the value absent the attribute is never set.
TEST_F(EngineWindowContractTest, TitleBarFollowsAppsUseLightTheme) {
  constexpr DWORD kDarkMode = 20;
  // Gathers the dark-mode values set on this window so far, in order. The expectations below are
  // therefore whole histories, not just the latest value.
  auto darkModeSettings = [&] {
    std::vector<DWORD> values;
    for (const auto& set : system_calls::record().windowAttributes) {
      if (set.window == window_->GetHandle() && set.attribute == kDarkMode) values.push_back(set.value);
    }
    return values;
  };
  system_calls::record().appsUseLightTheme = 0;
  ASSERT_TRUE(open());
  EXPECT_EQ(darkModeSettings(), std::vector<DWORD>{1}) << "dark from the start";

  // The history starts as {1} from the open. A value of 1 appends 0, an absent value appends
  // nothing, 0 appends 1, and 2 appends 0 again: a present value other than 0 means light.
  const struct {
    std::optional<DWORD> appsUseLightTheme;
    std::vector<DWORD> settings;
  } changes[] = {
      {1, {1, 0}},
      {std::nullopt, {1, 0}},
      {0, {1, 0, 1}},
      {2, {1, 0, 1, 0}},
  };
  for (const auto& change : changes) {
    system_calls::record().appsUseLightTheme = change.appsUseLightTheme;
    EXPECT_EQ(SendMessageW(window_->GetHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0), 0);
    EXPECT_EQ(darkModeSettings(), change.settings);
  }
}

TEST_F(EngineWindowContractTest, WithoutTheThemeValueTheTitleBarIsNeverTouched) {
  ASSERT_TRUE(open());
  SendMessageW(window_->GetHandle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
  // The whole list is checked, so an attribute of another kind or on another window would fail
  // this too.
  EXPECT_TRUE(system_calls::record().windowAttributes.empty());
}

TEST_F(EngineWindowContractTest, EngineThatFailsGetsNoViewControllerAndTheOpenFails) {
  fake_.state()->failEngineCreation = 1;
  EXPECT_FALSE(open());
  // The fake counts creation calls even when they come with a null engine, so 0 shows that the
  // host did not ask at all.
  EXPECT_EQ(fake_.state()->controllerCreations, 0);
  window_.reset();
  EXPECT_EQ(FindWindowW(host::kWindowClassName, nullptr), nullptr);
}

TEST_F(EngineWindowContractTest, ViewControllerThatFailsFailsTheOpen) {
  fake_.state()->failControllerCreation = 1;
  EXPECT_FALSE(open());
  // The call was made once and returned null. The fake has already deleted the engine by then, so
  // the host must not release it again.
  EXPECT_EQ(fake_.state()->controllerCreations, 1);
  EXPECT_FALSE(IsWindowVisible(window_->GetHandle()));
}

TEST_F(EngineWindowContractTest, ClosingReleasesTheControllerOnceBeforeTheQuit) {
  ASSERT_TRUE(open());
  window_->SetQuitOnDestroy(true);
  SendMessageW(window_->GetHandle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(fake_.state()->controllersDestroyed, 1);
  window_.reset();
  // Destroying the C++ object after its window has gone must not release the controller a second
  // time.
  EXPECT_EQ(fake_.state()->controllersDestroyed, 1);
  MSG quit;
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// The outer rectangle expected for origin 10, 10 and size 1280 × 720. Origin and size are scaled
// separately and then added: at 120 DPI, 10 × 120 / 96 = 12.5 becomes 12, and 1280 becomes 1600,
// so the right edge is 1612.
struct ScaleCase {
  UINT dpi;
  RECT outer;  // left, top, right, bottom
};

RECT workAreaAt(POINT point) {
  MONITORINFO info{};
  // GetMonitorInfoW fails unless the structure's size is filled in first.
  info.cbSize = sizeof(info);
  GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcWork;
}

// Shared edges count as inside. A right edge of 1935 against a work area ending at 1920 does not.
bool inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// WithParamInterface adds only GetParam to the existing fixture; TestWithParam would bring in a
// second Test base.
class MonitorScaleTest : public EngineWindowContractTest, public ::testing::WithParamInterface<ScaleCase> {};

// Each value scaled and truncated: exactly that rectangle where it fits the work area; where it
// does not (144 DPI on a 1920 × 1080 screen), all of the work area it can have and nothing beyond.
TEST_P(MonitorScaleTest, OuterRectangleIsEachValueScaledAndTruncatedWhereItFits) {
  // Has to be set before Open, which places and sizes the window for this DPI.
  fake_.state()->monitorDpi = GetParam().dpi;
  window_ = std::make_unique<ShowCountingWindow>(host::EngineProject(L"data"));
  ASSERT_TRUE(window_->Open(L"scaled", {10, 10}, {1280, 720}));
  RECT outer;
  GetWindowRect(window_->GetHandle(), &outer);
  const RECT& exact = GetParam().outer;
  const RECT work = workAreaAt({10, 10});
  // The real screen decides which branch runs, so the same cases hold on small and large screens.
  if (inside(exact, work)) {
    EXPECT_TRUE(EqualRect(&outer, &exact))
        << outer.left << ", " << outer.top << ", " << outer.right << ", " << outer.bottom;
  } else {
    EXPECT_TRUE(inside(outer, work)) << outer.left << ", " << outer.top << ", " << outer.right << ", " << outer.bottom;
    EXPECT_EQ(outer.right - outer.left, std::min(exact.right - exact.left, work.right - work.left));
    // On a work area 1040 high, the 1080 wanted at 144 DPI becomes 1040; on one 1200 high it stays
    // 1080.
    EXPECT_EQ(outer.bottom - outer.top, std::min(exact.bottom - exact.top, work.bottom - work.top));
  }
}

INSTANTIATE_TEST_SUITE_P(Dpi, MonitorScaleTest,
                         ::testing::Values(ScaleCase{96, {10, 10, 1290, 730}}, ScaleCase{120, {12, 12, 1612, 912}},
                                           ScaleCase{144, {15, 15, 1935, 1095}}),
                         [](const auto& info) { return std::to_string(info.param.dpi); });

TEST_F(EngineWindowContractTest, TheMinimumSizeIsScaledForTheMonitor) {
  fake_.state()->monitorDpi = 144;
  ASSERT_TRUE(open());
  // Asks for far less than the minimum. At 144 DPI the scale is 1.5, so the 540 × 420 expected
  // below is 360 × 280 in 96-DPI units.
  SetWindowPos(window_->GetHandle(), nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
  RECT outer;
  GetWindowRect(window_->GetHandle(), &outer);
  EXPECT_EQ(outer.right - outer.left, 540);
  EXPECT_EQ(outer.bottom - outer.top, 420);
}

}  // namespace
}  // namespace host_test
