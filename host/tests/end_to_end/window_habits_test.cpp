// The habits a Windows user relies on, in the packaged program: the focus stays where it was
// when the window crosses the width that rearranges the panels and when a click lands on the
// bare page; Space held with the keyboard's repeat ticks the authorisation once, on its release,
// and Enter held once, on its press; a third click selects a whole field; Up and Down in a field
// move its caret and leave the page where it is; and a contrast theme set in the prefix draws the
// screen from the system colours, switching back live when the system says it changed.
//
// The same input goes to the real window through the system, to the reference (what the window
// must show) and to the agent's harness (where the test reads the focus, the values and the
// page's offset); the window must end up showing the reference's frames.
#include <base/utf16.h>
#include <embedder/system_settings_reader.h>
#include <embedder/tests/support/system_input.h>
#include "packaged_program_fixture.h"
#include "screen_capture.h"
#include "system_colour_pixels.h"
#include "window_sized_agent.h"

#include <cmath>
#include <cwchar>
#include <vector>

namespace host_test {

using window_testing::clickAt;
using window_testing::keyDown;
using window_testing::keyUp;
using window_testing::moveCursorTo;
using window_testing::pressChord;
using window_testing::sendMouse;
using window_testing::typeUnicode;
namespace {

using engine::ui::SemanticsRole;
using namespace std::chrono_literals;

constexpr char kUrlField[] = "URL Tarvik";
constexpr char kAuthorisation[] = "Je confirme que cet appareil est autorisé pour ce projet.";
constexpr char kSyncButton[] = "Synchroniser avec Tarvik";
constexpr char kWorkerButton[] = "Traiter le prochain job signé";
constexpr char kDefaultUrl[] = "https://workspace.tarvik.example";

class WindowHabitsTest : public PackagedProgramTest {
 protected:
  void startAgent() {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(SetForegroundWindow(window_));
    agent_ = agentAtWindowSize(window_, scale_);
  }

  // Resizes the window so that its client area is this many logical pixels, and the reference
  // and the harness with it.
  void resizeClientTo(int logicalWidth, int logicalHeight) {
    const UINT dpi = GetDpiForWindow(window_);
    RECT outer{0, 0, static_cast<LONG>(std::lround(logicalWidth * scale_)),
               static_cast<LONG>(std::lround(logicalHeight * scale_))};
    AdjustWindowRectExForDpi(&outer, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)), dpi);
    SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(window_, &client);
    ASSERT_EQ(client.right, std::lround(logicalWidth * scale_)) << "the window took another width";
    ASSERT_EQ(client.bottom, std::lround(logicalHeight * scale_)) << "the window took another height";
    reference_->embedder().resize(logicalWidth, logicalHeight, scale_);
    reference_->embedder().pumpFrame();
    agent_->embedder().resize(logicalWidth, logicalHeight, scale_);
    agent_->frame();
    // Laid out at the new size before the next input: keys that came before the window's next
    // frame would act on the layout of the old size.
    expectScreenShowsTheReference("resized");
  }

  // A key pressed and released on all three.
  void press(WORD key) {
    pressChord({key});
    reference_->embedder().pressKey(key);
    reference_->embedder().pumpFrame();
    agent_->press(key);
  }

  // A key held down while the keyboard repeats it, then released. The repeats come a frame
  // apart, as a keyboard's do: within one frame, presses of the row would all set the one value
  // its last build read.
  void hold(WORD key, int repeats) {
    keyDown(key);
    for (int i = 0; i < repeats; ++i) {
      Sleep(150);
      keyDown(key);
    }
    Sleep(150);
    keyUp(key);
    for (engine::headless::HeadlessEmbedder* e : {&reference_->embedder(), &agent_->embedder()}) {
      e->key(key, true);
      e->pumpFrame();
      for (int i = 0; i < repeats; ++i) {
        e->keyRepeat(key);
        e->pumpFrame();
      }
      e->key(key, false);
      e->pumpFrame();
    }
  }

  // Clicks in quick succession at one point: the system counts them, the two others are told.
  void clicks(engine::ui::Point at, int count) {
    moveCursorTo(window_, at.x, at.y, scale_);
    for (int i = 0; i < count; ++i) {
      sendMouse(MOUSEEVENTF_LEFTDOWN);
      sendMouse(MOUSEEVENTF_LEFTUP);
    }
    for (engine::headless::HeadlessEmbedder* e : {&reference_->embedder(), &agent_->embedder()}) {
      e->pointerMove(at.x, at.y);
      for (int i = 1; i <= count; ++i) {
        e->pointerDown(at.x, at.y, 1, i);
        e->pointerUp(at.x, at.y);
      }
      e->pumpFrame();
    }
  }

  void type(const wchar_t* wide) {
    typeUnicode(wide);
    reference_->embedder().typeText(engine::base::wideToUtf8(wide).text);
    reference_->embedder().pumpFrame();
    agent_->type(engine::base::wideToUtf8(wide).text);
  }

  // One Tab at a time, each seen on the screen before the next: the focus brings its control into
  // view, and the next Tab's reveal reads the layout that follows.
  void tabTo(const std::string& label) {
    for (int i = 0; i < 20 && agent_->focusedLabel() != label; ++i) {
      press(VK_TAB);
      std::string mismatch;
      screenShowsTheReference(5s, mismatch);
    }
    ASSERT_EQ(agent_->focusedLabel(), label);
  }

  void expectScreenShowsTheReference(const char* when) {
    std::string mismatch;
    EXPECT_TRUE(screenShowsTheReference(10s, mismatch)) << when << ": " << mismatch;
  }

  std::string pageOffset() const { return agent_->semantics().withRole(SemanticsRole::ScrollView).front().value; }

  std::unique_ptr<tarvik::testing::AgentHarness> agent_;
};

TEST_F(WindowHabitsTest, TheFocusStaysAcrossTheLayoutSwitchAndAClickOnThePage) {
  ASSERT_NO_FATAL_FAILURE(startAgent());
  ASSERT_NO_FATAL_FAILURE(resizeClientTo(765, 900));
  ASSERT_NO_FATAL_FAILURE(tabTo(kSyncButton));
  expectScreenShowsTheReference("the sync button focused, side by side");

  ASSERT_NO_FATAL_FAILURE(resizeClientTo(764, 900));
  EXPECT_EQ(agent_->focusedLabel(), kSyncButton) << "stacked";
  expectScreenShowsTheReference("stacked, the ring still on the sync button");
  ASSERT_NO_FATAL_FAILURE(resizeClientTo(765, 900));
  EXPECT_EQ(agent_->focusedLabel(), kSyncButton) << "side by side again";

  // In the page's margin beside its heading, where nothing takes the focus.
  const auto heading = agent_->node("Agent local").rect;
  const engine::ui::Point bare{heading.x / 2, heading.y + heading.height / 2};
  clickAt(window_, bare.x, bare.y, scale_);
  reference_->embedder().click(bare.x, bare.y);
  reference_->embedder().pumpFrame();
  agent_->embedder().click(bare.x, bare.y);
  agent_->frame();
  EXPECT_EQ(agent_->focusedLabel(), kSyncButton) << "after a click on the page";
  press(VK_TAB);
  EXPECT_EQ(agent_->focusedLabel(), kWorkerButton) << "Tab goes on from where the focus was";
  expectScreenShowsTheReference("Tab after the click on the page");
  closeWithAltF4();
}

TEST_F(WindowHabitsTest, HeldKeysTickTheAuthorisationOnceAndATripleClickSelectsTheWholeField) {
  ASSERT_NO_FATAL_FAILURE(startAgent());
  ASSERT_NO_FATAL_FAILURE(tabTo(kAuthorisation));
  // An odd number of presses in all: each one taken for a press would leave the box unticked.
  hold(VK_SPACE, 3);
  EXPECT_EQ(agent_->node(kAuthorisation, SemanticsRole::CheckBox).checked, true) << "Space held";
  expectScreenShowsTheReference("Space held and released");
  hold(VK_RETURN, 3);
  EXPECT_EQ(agent_->node(kAuthorisation, SemanticsRole::CheckBox).checked, false) << "Enter held";
  expectScreenShowsTheReference("Enter held and released");

  // In the middle of a word of the URL: a double click there would select that word alone.
  const auto field = agent_->node(kUrlField, SemanticsRole::TextField).rect;
  clicks({field.x + field.width / 4, field.y + field.height / 2}, 3);
  type(L"x");
  EXPECT_EQ(agent_->node(kUrlField, SemanticsRole::TextField).value, "x");
  expectScreenShowsTheReference("typed over the whole field");
  closeWithAltF4();
}

TEST_F(WindowHabitsTest, UpAndDownInAFieldMoveItsCaretAndLeaveThePageWhereItIs) {
  ASSERT_NO_FATAL_FAILURE(startAgent());
  // Short enough that the page scrolls.
  ASSERT_NO_FATAL_FAILURE(resizeClientTo(1000, 480));
  ASSERT_NO_FATAL_FAILURE(tabTo(kUrlField));
  press(VK_HOME);
  press(VK_DOWN);
  type(L"/");
  press(VK_UP);
  type(L"x");
  EXPECT_EQ(agent_->node(kUrlField, SemanticsRole::TextField).value, std::string("x") + kDefaultUrl + "/");
  EXPECT_EQ(pageOffset(), "0");
  expectScreenShowsTheReference("after Down and Up in the field");

  // The system caret, which magnifiers and the input method's composition window follow, stands
  // where the field draws its caret: after the "x" at the start.
  GUITHREADINFO thread{};
  thread.cbSize = sizeof(thread);
  ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &thread));
  ASSERT_TRUE(agent_->embedder().textInputCaret);
  const EngineRect& caret = *agent_->embedder().textInputCaret;
  EXPECT_EQ(thread.hwndCaret, thread.hwndFocus) << "the caret belongs to the focused view";
  EXPECT_NEAR(thread.rcCaret.left, caret.x, 1);
  EXPECT_NEAR(thread.rcCaret.top, caret.y, 1);
  EXPECT_NEAR(thread.rcCaret.bottom - thread.rcCaret.top, caret.height, 1);
  closeWithAltF4();
}

// Mouse input as the system makes it from a finger: marked with the pen-or-touch signature and the
// touch bit in its extra information. At a point in logical pixels of the window's client area.
void touchInput(HWND window, engine::ui::Point at, double scale, DWORD flags) {
  POINT point{static_cast<LONG>(std::lround(at.x * scale)), static_cast<LONG>(std::lround(at.y * scale))};
  ClientToScreen(window, &point);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = static_cast<LONG>(point.x * 65535.0 / (GetSystemMetrics(SM_CXSCREEN) - 1) + 0.5);
  input.mi.dy = static_cast<LONG>(point.y * 65535.0 / (GetSystemMetrics(SM_CYSCREEN) - 1) + 0.5);
  input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  input.mi.dwExtraInfo = 0xFF515780;
  SendInput(1, &input, sizeof(input));
}

TEST_F(WindowHabitsTest, AFingerDraggedOnAFieldPansThePage) {
  ASSERT_NO_FATAL_FAILURE(startAgent());
  ASSERT_NO_FATAL_FAILURE(resizeClientTo(1000, 480));
  const auto field = agent_->node(kUrlField, SemanticsRole::TextField).rect;
  const engine::ui::Point from{field.x + 40, field.y + field.height / 2};
  touchInput(window_, from, scale_, MOUSEEVENTF_LEFTDOWN);
  for (engine::headless::HeadlessEmbedder* e : {&reference_->embedder(), &agent_->embedder()}) {
    e->touchDown(from.x, from.y);
  }
  for (int step = 1; step <= 10; ++step) {
    const engine::ui::Point at{from.x, from.y - 15 * step};
    touchInput(window_, at, scale_, 0);
    Sleep(20);
    for (engine::headless::HeadlessEmbedder* e : {&reference_->embedder(), &agent_->embedder()}) {
      e->touchMove(at.x, at.y);
    }
  }
  touchInput(window_, {from.x, from.y - 150}, scale_, MOUSEEVENTF_LEFTUP);
  for (engine::headless::HeadlessEmbedder* e : {&reference_->embedder(), &agent_->embedder()}) {
    e->touchUp(from.x, from.y - 150);
    e->pumpFrame();
  }
  EXPECT_EQ(pageOffset(), "150");
  EXPECT_EQ(agent_->focusedLabel(), "") << "the field was neither focused nor selected in";
  // The system moves its pointer to where the finger left, as the window hears.
  agent_->embedder().pointerMove(from.x, from.y - 150);
  reference_->embedder().pointerMove(from.x, from.y - 150);
  reference_->embedder().pumpFrame();
  expectScreenShowsTheReference("after the finger's drag");
  closeWithAltF4();
}

// Run in a prefix of its own whose registry holds a black contrast theme (run_in_contrast_theme.sh);
// elsewhere there is no theme to follow.
TEST_F(WindowHabitsTest, AContrastThemeInThePrefixDrawsTheSystemColoursAndGoesLive) {
  // Read here from the registry itself, not through the code under test.
  wchar_t flags[16] = {};
  DWORD bytes = sizeof(flags) - sizeof(wchar_t);
  RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Accessibility\\HighContrast", L"Flags", RRF_RT_REG_SZ, nullptr,
               flags, &bytes);
  if ((wcstoul(flags, nullptr, 10) & HCF_HIGHCONTRASTON) == 0) GTEST_SKIP() << "no contrast theme in this prefix";
  ASSERT_NO_FATAL_FAILURE(startAgent());
  expectScreenShowsTheReference("in the contrast theme");
  // What the window itself shows: the system colours alone, the page in the window colour.
  const ScreenCapture capture = captureClientOnScreen(window_);
  const auto colour = [](int index) { return engine::embedder::argbOf(GetSysColor(index)) & 0xFFFFFF; };
  const std::uint32_t used[] = {colour(COLOR_WINDOW), colour(COLOR_WINDOWTEXT), colour(COLOR_HIGHLIGHT),
                                colour(COLOR_GRAYTEXT)};
  EXPECT_EQ(tarvik::testing::pixelsOutside(capture.pixels, used), 0u) << "pixels in colours of the screen's own";
  std::size_t inWindow = 0;
  for (std::uint32_t pixel : capture.pixels) inWindow += (pixel & 0xFFFFFF) == used[0];
  EXPECT_GT(inWindow, capture.pixels.size() / 2) << "the window colour is the page's";

  // The theme switched off, as the system's settings do: the registry, then the broadcast.
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Accessibility\\HighContrast", L"Flags", REG_SZ, L"126",
                            sizeof(L"126")),
            ERROR_SUCCESS);
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window_, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, reinterpret_cast<LPARAM>(L"Accessibility"),
                      SMTO_ABORTIFHUNG, 5000, &ignored);
  reference_->refreshSystemSettings();
  expectScreenShowsTheReference("the theme switched off");
  RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Accessibility\\HighContrast", L"Flags", REG_SZ, L"127",
                  sizeof(L"127"));
  closeWithAltF4();
}

}  // namespace
}  // namespace host_test
