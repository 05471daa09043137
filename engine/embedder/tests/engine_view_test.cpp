// The engine's view in a real window under the real message loop: frames, the next-frame
// callback, input through the system's own input path, clipboard, cursors, DPI, and the pixels
// compared with the headless embedder's render of the same application.
#include "test_window.h"

#include <base/utf16.h>

#include <headless/headless_embedder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace embedder_test {
namespace {

// The demonstration application's layout, in logical pixels.
constexpr POINT kButtonCentre{116, 54};
constexpr POINT kFieldCentre{212, 128};
constexpr POINT kEmptyCorner{460, 300};

struct FirstFrame {
  HWND host = nullptr;
  int calls = 0;
  int framesPaintedWhenCalled = -1;
  bool hostVisibleWhenCalled = true;
};

void onFirstFrame(void* userData) {
  auto& first = *static_cast<FirstFrame*>(userData);
  ++first.calls;
  first.framesPaintedWhenCalled = readProbe().framesPainted;
  first.hostVisibleWhenCalled = IsWindowVisible(first.host) != 0;
  ShowWindow(first.host, SW_SHOWNORMAL);
}

std::string clipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(memory))) {
      text = engine::base::wideToUtf8(wide).text;
      GlobalUnlock(memory);
    }
  }
  CloseClipboard();
  return text;
}

void setClipboardText(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// The same application rendered by the headless embedder: a second copy of the library, so that
// its runtime is not the one the window's engine has bound.
std::vector<std::uint32_t> renderHeadless(int deviceWidth, int deviceHeight, double scale) {
  static const TemporaryFolder folder;  // the copy stays loaded, see below
  static int copies = 0;
  const std::wstring copy = folder.path() + L"\\reference-" + std::to_wstring(++copies) + L".so";
  std::filesystem::copy_file(stagedLibraryPath(), copy);
  // Left loaded: the application's worker threads may still be finishing inside it.
  HMODULE module =
      LoadLibraryExW(copy.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  EXPECT_NE(module, nullptr);
  if (!module) return {};
  auto bind =
      reinterpret_cast<EngineAppBindFunction>(reinterpret_cast<void*>(GetProcAddress(module, "engine_app_bind")));
  auto entry = reinterpret_cast<EngineAppEntryFunction>(
      reinterpret_cast<void*>(GetProcAddress(module, ENGINE_APP_ENTRY_PREFIX "main")));

  engine::headless::HeadlessOptions options;
  options.width = static_cast<int>(std::lround(deviceWidth / scale));
  options.height = static_cast<int>(std::lround(deviceHeight / scale));
  options.scale = scale;
  options.assetsPath = engine::base::wideToUtf8(stagedAssetsPath()).text;
  engine::headless::HeadlessEmbedder embedder(options);
  EXPECT_TRUE(embedder.bind(bind));
  const char* argv[] = {"--shapes-only"};
  EXPECT_EQ(entry(1, argv), 0);
  // The host gives the view the keyboard focus as it attaches it.
  embedder.focus(true);
  embedder.pumpFrame(true);
  EXPECT_EQ(embedder.lastFrameWidth(), deviceWidth);
  EXPECT_EQ(embedder.lastFrameHeight(), deviceHeight);
  std::vector<std::uint32_t> pixels(embedder.lastFrame().size() / 4);
  std::memcpy(pixels.data(), embedder.lastFrame().data(), embedder.lastFrame().size());
  for (auto& pixel : pixels) pixel &= 0x00FFFFFF;
  embedder.shutdown();
  return pixels;
}

void expectSamePixels(const Capture& window, const std::vector<std::uint32_t>& reference) {
  ASSERT_EQ(window.pixels.size(), reference.size());
  std::size_t differing = 0, first = 0;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    if (window.pixels[i] != reference[i] && differing++ == 0) first = i;
  }
  EXPECT_EQ(differing, 0u) << "first at (" << first % window.width << ", " << first / window.width << "): window "
                           << std::hex << window.pixels[first] << ", headless " << reference[first];
}

class EngineViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Away from where the window opens: a pointer over the button would draw its hover state.
    SetCursorPos(1900, 1060);
  }

  void open(int clientWidth = 480, int clientHeight = 320, std::vector<std::string> arguments = {"--shapes-only"},
            std::wstring library = L"data\\app.so") {
    host_ = std::make_unique<HostWindow>(clientWidth, clientHeight);
    ASSERT_NE(host_->handle(), nullptr);
    TestProject project(std::move(library), std::move(arguments));
    engine_ = UiEngineCreate(&project.get());
    ASSERT_NE(engine_, nullptr);
    RECT client;
    GetClientRect(host_->handle(), &client);
    controller_ = UiEngineViewControllerCreate(client.right, client.bottom, engine_);
    ASSERT_NE(controller_, nullptr);
    ASSERT_EQ(UiEngineViewControllerGetEngine(controller_), engine_);
    host_->setController(controller_);
    view_ = UiEngineViewGetHwnd(UiEngineViewControllerGetView(controller_));
    ASSERT_NE(view_, nullptr);
    host_->attachContent(view_);

    first_.host = host_->handle();
    UiEngineSetNextFrameCallback(engine_, onFirstFrame, &first_);
    UiEngineViewControllerForceRedraw(controller_);
    ASSERT_TRUE(pumpUntil([&] { return first_.calls > 0; }));
    SetForegroundWindow(host_->handle());
    pumpUntilIdle();
  }

  void TearDown() override {
    if (host_) host_->setController(nullptr);
    UiEngineViewControllerDestroy(controller_);
    host_.reset();
    pumpUntilIdle(50ms);
  }

  POINT onScreen(POINT logical) const {
    POINT point{logical.x * static_cast<LONG>(GetDpiForWindow(view_)) / 96,
                logical.y * static_cast<LONG>(GetDpiForWindow(view_)) / 96};
    ClientToScreen(view_, &point);
    return point;
  }

  void moveTo(POINT logical) {
    const POINT point = onScreen(logical);
    SetCursorPos(point.x, point.y);
    pumpUntilIdle(50ms);
  }

  void click(POINT logical) {
    moveTo(logical);
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    sendMouse(MOUSEEVENTF_LEFTUP);
  }

  std::unique_ptr<HostWindow> host_;
  UiEngine* engine_ = nullptr;
  UiEngineViewController* controller_ = nullptr;
  HWND view_ = nullptr;
  FirstFrame first_;
};

TEST_F(EngineViewTest, NextFrameCallbackFiresOnceAfterTheFirstFrame) {
  ASSERT_NO_FATAL_FAILURE(open());
  EXPECT_EQ(first_.calls, 1);
  EXPECT_GE(first_.framesPaintedWhenCalled, 1);
  EXPECT_FALSE(first_.hostVisibleWhenCalled);
  EXPECT_TRUE(IsWindowVisible(host_->handle()));

  const int frames = readProbe().framesPainted;
  UiEngineViewControllerForceRedraw(controller_);
  ASSERT_TRUE(pumpUntil([&] { return readProbe().framesPainted > frames; }));
  pumpUntilIdle();
  EXPECT_EQ(first_.calls, 1);
}

TEST_F(EngineViewTest, WindowShowsTheHeadlessRenderOfTheSameApplication) {
  ASSERT_NO_FATAL_FAILURE(open(480, 320));
  const DemoAppProbe probe = readProbe();
  EXPECT_EQ(probe.lastFrameWidth, 480);
  EXPECT_EQ(probe.lastFrameHeight, 320);
  expectSamePixels(captureClientArea(view_), renderHeadless(480, 320, 1.0));
}

TEST_F(EngineViewTest, ForcedRedrawDrawsOneFrameWithNothingElseChanged) {
  ASSERT_NO_FATAL_FAILURE(open());
  const Capture before = captureClientArea(view_);
  const int frames = readProbe().framesPainted;
  UiEngineViewControllerForceRedraw(controller_);
  ASSERT_TRUE(pumpUntil([&] { return readProbe().framesPainted > frames; }));
  pumpUntilIdle();
  EXPECT_EQ(readProbe().framesPainted, frames + 1);
  EXPECT_EQ(captureClientArea(view_).pixels, before.pixels);
}

// A toolkit application presents only the rectangles each frame changed, and the view copies
// only those: after typing, Tab, the pointer across the form and a scroll, the window shows what
// a whole repaint of the same state shows (new fonts make the next frame a whole one).
TEST_F(EngineViewTest, PartialFramesLeaveTheWindowAsAWholeRepaintWould) {
  ASSERT_NO_FATAL_FAILURE(open(720, 540, {}, L"data\\form_app.so"));
  typeUnicode(L"/agent");  // into the field that takes focus first
  pumpUntilIdle();
  for (int i = 0; i < 3; ++i) {
    pressChord({VK_TAB});
    typeUnicode(L"é9");
    pumpUntilIdle();
  }
  for (LONG x = 20; x < 700; x += 60) moveTo({x, 80 + x / 2});
  sendMouse(MOUSEEVENTF_WHEEL, static_cast<DWORD>(-WHEEL_DELTA));
  pumpUntilIdle();
  for (LONG x = 700; x > 20; x -= 60) moveTo({x, 460 - x / 2});
  // Still from here on: the pointer away, and the keyboard focus (with the caret) elsewhere.
  SetCursorPos(1900, 1060);
  SetFocus(host_->handle());
  pumpUntilIdle(300ms);
  const Capture partial = captureClientArea(view_);
  // The form itself, not an empty window: its page, cards, text and icons.
  std::vector<std::uint32_t> colours = partial.pixels;
  std::ranges::sort(colours);
  EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 100);

  UiEngineReloadSystemFonts(engine_);
  pumpUntilIdle(300ms);
  const Capture whole = captureClientArea(view_);
  expectSamePixels(partial, whole.pixels);
}

TEST_F(EngineViewTest, ReloadingSystemFontsDropsTheCachesAndRedraws) {
  ASSERT_NO_FATAL_FAILURE(open());
  const int frames = readProbe().framesPainted;
  UiEngineReloadSystemFonts(engine_);
  ASSERT_TRUE(pumpUntil([&] { return readProbe().framesPainted > frames; }));
  EXPECT_EQ(readProbe().fontsChanged, 1);
}

TEST_F(EngineViewTest, ResizingTheWindowAsksForAFrameAtTheNewSize) {
  ASSERT_NO_FATAL_FAILURE(open(480, 320));
  RECT outer{0, 0, 600, 400};
  AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
  SetWindowPos(host_->handle(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_TRUE(pumpUntil([&] { return readProbe().lastFrameWidth == 600 && readProbe().lastFrameHeight == 400; }));
}

// Neither side keeps a whole frame: a view painted over and then invalidated has the toolkit
// application paint it again from its last frame's record, also after a resize.
TEST_F(EngineViewTest, AnInvalidatedViewIsPaintedAgainFromTheLastFrame) {
  ASSERT_NO_FATAL_FAILURE(open(480, 320, {}, L"data\\form_app.so"));
  RECT outer{0, 0, 600, 400};
  AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
  SetWindowPos(host_->handle(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER);
  // Still from here on: no caret blinking between the captures.
  SetFocus(host_->handle());
  pumpUntilIdle(300ms);
  const Capture shown = captureClientArea(view_);
  ASSERT_EQ(shown.width, 600);
  std::vector<std::uint32_t> colours = shown.pixels;
  std::ranges::sort(colours);
  EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 100) << "the form, not an empty window";

  HDC dc = GetDC(view_);
  const RECT client{0, 0, 600, 400};
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(view_, dc);
  RedrawWindow(view_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  pumpUntilIdle();
  expectSamePixels(captureClientArea(view_), shown.pixels);
}

TEST_F(EngineViewTest, DpiChangeOfTheTopLevelWindowReachesTheFrames) {
  ASSERT_NO_FATAL_FAILURE(open());
  RECT suggested{40, 40, 800, 600};
  SendMessageW(host_->handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  ASSERT_TRUE(pumpUntil([&] { return readProbe().lastFrameScale == 1.5; }));
  // The engine only listened: the host still moved its window to the suggested rectangle.
  EXPECT_EQ(host_->messagesHandledByEngine(), 0);
  RECT now;
  GetWindowRect(host_->handle(), &now);
  EXPECT_EQ(now.right - now.left, 760);
}

TEST_F(EngineViewTest, TasksAndTimersRunOnTheHostThread) {
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_TRUE(pumpUntil([] { return readProbe().timerThreadId != 0; }));
  const DemoAppProbe probe = readProbe();
  EXPECT_EQ(probe.entryThreadId, GetCurrentThreadId());
  EXPECT_NE(probe.workerThreadId, GetCurrentThreadId());
  EXPECT_NE(probe.workerThreadId, 0u);
  EXPECT_EQ(probe.resumedThreadId, GetCurrentThreadId());
  EXPECT_EQ(probe.timerThreadId, GetCurrentThreadId());
}

TEST_F(EngineViewTest, ClickAndTypedCharactersReachTheApplication) {
  ASSERT_NO_FATAL_FAILURE(open());
  click(kButtonCentre);
  ASSERT_TRUE(pumpUntil([] { return readProbe().buttonClicks == 1; }));
  EXPECT_EQ(readProbe().focused, 1);

  // Keys through the keyboard layout, then text the way an input method sends it.
  pressChord({VK_SHIFT, 'H'});
  pressChord({'I'});
  typeUnicode(L"\u00e9\u20ac\U0001F600");
  const std::string expected = "Hi\u00e9\u20ac\U0001F600";
  ASSERT_TRUE(pumpUntil([&] { return readProbe().text == expected; })) << readProbe().text;
  EXPECT_EQ(readProbe().lastKeyCode, 'I');

  pressChord({VK_BACK});
  ASSERT_TRUE(pumpUntil([] { return readProbe().text == std::string("Hi\u00e9\u20ac"); })) << readProbe().text;
}

TEST_F(EngineViewTest, InputAndTimersGetThroughWhileFramesFollowEachOther) {
  ASSERT_NO_FATAL_FAILURE(open(480, 320, {"--shapes-only", "--animate"}));
  const int frames = readProbe().framesPainted;
  click(kButtonCentre);
  EXPECT_TRUE(pumpUntil([] { return readProbe().buttonClicks == 1; }));
  // The click's action pauses on a timer, which must fire while paints keep coming.
  EXPECT_TRUE(pumpUntil([] { return readProbe().delayedClicks == 1; }));
  EXPECT_GT(readProbe().framesPainted, frames + 1);
}

// An application that asks for its next frame in every frame gets one per refresh of the
// display, not as many as the machine can make: the requests in between make no frame.
TEST_F(EngineViewTest, AnAnimationGetsAtMostOneFramePerRefreshOfTheDisplay) {
  ASSERT_NO_FATAL_FAILURE(open(480, 320, {"--shapes-only", "--animate"}));
  MONITORINFOEXW monitor{};
  monitor.cbSize = sizeof(monitor);
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(view_, MONITOR_DEFAULTTOPRIMARY), &monitor));
  DEVMODEW mode{};
  mode.dmSize = sizeof(mode);
  ASSERT_TRUE(EnumDisplaySettingsW(monitor.szDevice, ENUM_CURRENT_SETTINGS, &mode));
  const int rate = mode.dmDisplayFrequency >= 20 ? static_cast<int>(mode.dmDisplayFrequency) : 60;

  const int before = readProbe().framesPainted;
  const auto start = std::chrono::steady_clock::now();
  pumpUntil([] { return false; }, 1500ms);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int frames = readProbe().framesPainted - before;
  // One more period than the time holds: the first and the last may each fall in a part of one.
  EXPECT_LE(frames, static_cast<int>(seconds * rate) + 2) << "in " << seconds << " s at " << rate << " Hz";
  EXPECT_GE(frames, 10) << "the animation stopped";
}

TEST_F(EngineViewTest, CharacterMessagesBecomeText) {
  ASSERT_NO_FATAL_FAILURE(open());
  struct Case {
    const char* name;
    std::vector<std::pair<UINT, wchar_t>> messages;
    const char* text;
  };
  const Case cases[] = {
      {"a surrogate pair is one character", {{WM_CHAR, 0xD83D}, {WM_CHAR, 0xDE00}}, "\U0001F600"},
      {"a dead key's accent comes composed", {{WM_DEADCHAR, L'^'}, {WM_CHAR, 0x00EA}}, "\u00ea"},
      {"control characters are keys, not text",
       {{WM_CHAR, 0x08}, {WM_CHAR, 0x0D}, {WM_CHAR, 0x1B}, {WM_CHAR, 0x01}},
       ""},
      {"a lone low surrogate is dropped", {{WM_CHAR, 0xDE00}, {WM_CHAR, L'a'}}, "a"},
      {"a high surrogate without its pair is dropped", {{WM_CHAR, 0xD83D}, {WM_CHAR, L'b'}}, "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = readProbe().text;
    for (const auto& [message, unit] : c.messages) PostMessageW(view_, message, unit, 1);
    pumpUntilIdle(50ms);
    EXPECT_EQ(readProbe().text, before + c.text);
  }
}

TEST_F(EngineViewTest, CursorIsTheOneTheApplicationAsksFor) {
  ASSERT_NO_FATAL_FAILURE(open());
  const struct {
    POINT at;
    LPCWSTR cursor;
  } cases[] = {{kButtonCentre, IDC_HAND}, {kFieldCentre, IDC_IBEAM}, {kEmptyCorner, IDC_ARROW}};
  for (const auto& c : cases) {
    moveTo(c.at);
    EXPECT_TRUE(pumpUntil([&] { return GetCursor() == LoadCursorW(nullptr, c.cursor); }, 2s))
        << "at " << c.at.x << ", " << c.at.y;
  }
}

TEST_F(EngineViewTest, DoubleClickWheelAndLeaveReachTheApplication) {
  ASSERT_NO_FATAL_FAILURE(open());
  click(kFieldCentre);
  sendMouse(MOUSEEVENTF_LEFTDOWN);
  sendMouse(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(pumpUntil([] { return readProbe().lastClickCount == 2; }));

  // One notch towards the user scrolls the content down by the system's lines per notch.
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  sendMouse(MOUSEEVENTF_WHEEL, static_cast<DWORD>(-WHEEL_DELTA));
  ASSERT_TRUE(pumpUntil([&] { return readProbe().wheelLines == lines; })) << readProbe().wheelLines;

  const int leaves = readProbe().pointerLeaves;
  SetCursorPos(1900, 1060);
  ASSERT_TRUE(pumpUntil([&] { return readProbe().pointerLeaves > leaves; }));
}

TEST_F(EngineViewTest, ADragThatEndsOutsideTheViewStillEndsInTheApplication) {
  ASSERT_NO_FATAL_FAILURE(open());
  moveTo(kButtonCentre);
  sendMouse(MOUSEEVENTF_LEFTDOWN);
  ASSERT_TRUE(pumpUntil([] { return readProbe().lastClickCount == 1; }));
  const int leaves = readProbe().pointerLeaves;
  SetCursorPos(1900, 1060);
  pumpUntilIdle(50ms);
  sendMouse(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(pumpUntil([&] { return readProbe().pointerUps == 1 && readProbe().pointerLeaves == leaves + 1; }))
      << readProbe().pointerUps << " ups, " << readProbe().pointerLeaves - leaves << " leaves";
  pumpUntilIdle();
  EXPECT_EQ(readProbe().pointerLeaves, leaves + 1);
  EXPECT_EQ(readProbe().buttonClicks, 0);
}

TEST_F(EngineViewTest, ClipboardCarriesTextBothWays) {
  ASSERT_NO_FATAL_FAILURE(open());
  for (wchar_t c : std::wstring(L"d\u00e9j\u00e0")) PostMessageW(view_, WM_CHAR, c, 1);
  pumpUntilIdle(50ms);
  pressChord({VK_CONTROL, 'C'});
  ASSERT_TRUE(pumpUntil([] { return clipboardText() == "d\u00e9j\u00e0"; })) << clipboardText();

  ASSERT_NO_FATAL_FAILURE(setClipboardText(L" coll\u00e9"));
  pressChord({VK_CONTROL, 'V'});
  ASSERT_TRUE(pumpUntil([] { return readProbe().text == std::string("d\u00e9j\u00e0 coll\u00e9"); }))
      << readProbe().text;
}

// Run by the driver script in a Wine prefix whose system DPI it has set; skipped otherwise.
TEST_F(EngineViewTest, FramesFollowTheMonitorDpiAtLogPixels) {
  const char* expectedText = std::getenv("EMBEDDER_EXPECTED_DPI");
  if (!expectedText) GTEST_SKIP() << "run through tests/run_at_log_pixels.sh";
  const UINT expected = static_cast<UINT>(std::atoi(expectedText));
  const double scale = expected / 96.0;

  EXPECT_EQ(UiEngineGetDpiForMonitor(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY)), expected);
  const int width = static_cast<int>(std::lround(480 * scale));
  const int height = static_cast<int>(std::lround(320 * scale));
  ASSERT_NO_FATAL_FAILURE(open(width, height));
  const DemoAppProbe probe = readProbe();
  EXPECT_EQ(probe.lastFrameScale, scale);
  EXPECT_EQ(probe.lastFrameWidth, width);
  EXPECT_EQ(probe.lastFrameHeight, height);
  expectSamePixels(captureClientArea(view_), renderHeadless(width, height, scale));
}

}  // namespace
}  // namespace embedder_test
