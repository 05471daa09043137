// The agent in the packaged program, used as a person uses it: French text typed into the URL
// field over its selected default, the authorisation confirmed and the checks run, whose five
// rows appear after the pause; the URL field's context menu cutting its text to the system's
// clipboard, and Ctrl+Z bringing it back. The controls are found through the agent's semantics (the agent
// on the headless embedder at the window's logical size: AgentHarness); the real window gets
// the same clicks and keys as the reference, whose frames it must end up showing.
#include <base/utf16.h>
#include <embedder/tests/support/system_input.h>
#include "packaged_program_fixture.h"
#include "window_sized_agent.h"

#include <cmath>
#include <vector>

namespace host_test {

using window_testing::clickAt;
using window_testing::moveCursorTo;
using window_testing::pressChord;
using window_testing::sendMouse;
using window_testing::typeUnicode;
using window_testing::wheelTowardsUserAt;
namespace {

using engine::ui::SemanticsRole;
using namespace std::chrono_literals;

constexpr char kUrlField[] = "URL Tarvik";
constexpr char kAuthorisation[] = "Je confirme que cet appareil est autorisé pour ce projet.";
constexpr char kRunChecks[] = "Lancer les contrôles";
// Accents from the precomposed and the supplementary ranges of French.
constexpr char kFrenchUrl[] = "https://équipe-sécurité.exemple/données";
constexpr wchar_t kFrenchUrlWide[] = L"https://\u00e9quipe-s\u00e9curit\u00e9.exemple/donn\u00e9es";

std::wstring systemClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* data = static_cast<const wchar_t*>(GlobalLock(memory))) {
      text = data;
      GlobalUnlock(memory);
    }
  }
  CloseClipboard();
  return text;
}

std::size_t checkRows(const tarvik::testing::AgentHarness& agent) {
  std::size_t rows = 0;
  for (const auto& node : agent.semantics().nodes) {
    if (node.label == "Réussi" || node.label == "Avertissement") ++rows;
  }
  return rows;
}

class AgentEndToEndTest : public PackagedProgramTest {
 protected:
  void startAgent() {
    ASSERT_NO_FATAL_FAILURE(start());
    agent_ = agentAtWindowSize(window_, scale_);
  }

  // The same click on the real window, the reference and the agent's semantics.
  void click(const char* label, SemanticsRole role) {
    const engine::ui::Point at = agent_->node(label, role).center();
    clickAt(window_, at.x, at.y, scale_);
    reference_->embedder().click(at.x, at.y);
    reference_->embedder().pumpFrame();
    agent_->tap(label, role);
  }

  // The same right click on the real window, the reference and the agent.
  void rightClick(const char* label, SemanticsRole role) {
    // On a whole pixel, where the system's pointer can be: the menu opens exactly there.
    const engine::ui::Point centre = agent_->node(label, role).center();
    const engine::ui::Point at{std::round(centre.x), std::round(centre.y)};
    moveCursorTo(window_, at.x, at.y, scale_);
    sendMouse(MOUSEEVENTF_RIGHTDOWN);
    sendMouse(MOUSEEVENTF_RIGHTUP);
    for (engine::headless::HeadlessEmbedder* embedder : {&reference_->embedder(), &agent_->embedder()}) {
      embedder->pointerMove(at.x, at.y);
      embedder->pointerDown(at.x, at.y, 2);
      embedder->pointerUp(at.x, at.y, 2);
      embedder->pumpFrame();
    }
  }

  // Scrolls the page with the wheel, one notch at a time on all three, until the control is
  // wholly in view.
  void scrollIntoView(const char* label, SemanticsRole role) {
    UINT linesPerNotch = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &linesPerNotch, 0);
    const double x = agent_->node(label, role).center().x, y = 300;
    std::vector<engine::headless::HeadlessEmbedder*> headless{&reference_->embedder(), &agent_->embedder()};
    for (int notch = 0; notch < 40 && !whollyInView(label, role); ++notch) {
      wheelTowardsUserAt(window_, x, y, scale_);
      for (auto* embedder : headless) embedder->wheel(x, y, linesPerNotch);
      // Laid out at the new offset, so that the next event hits what is there now.
      reference_->embedder().pumpFrame();
      agent_->frame();
    }
    ASSERT_TRUE(whollyInView(label, role)) << label << " stays out of view";
    // The system moves the pointer onto whatever has scrolled under it, as the real window
    // hears from its synthetic mouse move.
    for (auto* embedder : headless) embedder->pointerMove(x, y);
    reference_->embedder().pumpFrame();
    agent_->frame();
  }

  bool whollyInView(const char* label, SemanticsRole role) const {
    const engine::ui::SemanticsNode node = agent_->node(label, role);
    return node.visibleRect.height >= node.rect.height;
  }

  std::unique_ptr<tarvik::testing::AgentHarness> agent_;
};

TEST_F(AgentEndToEndTest, FrenchTextReplacesTheSelectedUrlAndTheChecksListFiveRowsAfterThePause) {
  ASSERT_NO_FATAL_FAILURE(startAgent());
  ASSERT_TRUE(SetForegroundWindow(window_));

  click(kUrlField, SemanticsRole::TextField);
  pressChord({VK_CONTROL, 'A'});
  reference_->embedder().pressKey('A', ENGINE_MOD_CONTROL);
  agent_->press('A', ENGINE_MOD_CONTROL);
  typeUnicode(kFrenchUrlWide);
  reference_->embedder().typeText(kFrenchUrl);
  reference_->embedder().pumpFrame();
  agent_->type(kFrenchUrl);
  EXPECT_EQ(agent_->node(kUrlField, SemanticsRole::TextField).value, kFrenchUrl);
  std::string mismatch;
  // The caret blinks in both: some capture shows it in the reference's phase.
  EXPECT_TRUE(screenShowsTheReference(10s, mismatch)) << "after typing: " << mismatch;

  click(kAuthorisation, SemanticsRole::CheckBox);
  ASSERT_NO_FATAL_FAILURE(scrollIntoView(kRunChecks, SemanticsRole::Button));
  // The window has taken every notch before the click: a click on a page still scrolling would
  // land elsewhere.
  ASSERT_TRUE(screenShowsTheReference(10s, mismatch)) << "after scrolling: " << mismatch;
  const std::vector<std::uint32_t> beforeTheChecks = reference_->lastFrame();
  click(kRunChecks, SemanticsRole::Button);
  EXPECT_EQ(checkRows(*agent_), 0u) << "rows before the pause";
  agent_->advance(1s);
  EXPECT_EQ(checkRows(*agent_), 5u);
  // The reference's clock moves past the pause and on until transient messages have faded.
  reference_->embedder().advance(10s);
  reference_->embedder().pumpFrame();
  EXPECT_NE(reference_->lastFrame(), beforeTheChecks) << "the rows changed nothing on the screen";
  EXPECT_TRUE(screenShowsTheReference(30s, mismatch)) << "after the checks: " << mismatch;

  closeWithAltF4();
}

TEST_F(AgentEndToEndTest, TheUrlFieldsMenuCutsEverythingToTheClipboardAndCtrlZBringsItBack) {
  ASSERT_NO_FATAL_FAILURE(startAgent());
  ASSERT_TRUE(SetForegroundWindow(window_));
  const std::string url = agent_->node(kUrlField, SemanticsRole::TextField).value;
  ASSERT_FALSE(url.empty());
  std::string mismatch;
  // The window active and settled first: a menu closes when its window loses the keyboard.
  click(kUrlField, SemanticsRole::TextField);
  ASSERT_TRUE(screenShowsTheReference(10s, mismatch)) << "the field focused: " << mismatch;

  rightClick(kUrlField, SemanticsRole::TextField);
  ASSERT_NE(agent_->semantics().find("Tout sélectionner", SemanticsRole::MenuItem), nullptr);
  EXPECT_TRUE(screenShowsTheReference(10s, mismatch)) << "the menu opened: " << mismatch;
  click("Tout sélectionner", SemanticsRole::MenuItem);
  EXPECT_TRUE(screenShowsTheReference(10s, mismatch)) << "all selected: " << mismatch;
  rightClick(kUrlField, SemanticsRole::TextField);
  EXPECT_TRUE(screenShowsTheReference(10s, mismatch)) << "the menu over the selection: " << mismatch;
  const engine::ui::Point cut = agent_->node("Couper", SemanticsRole::MenuItem).center();
  click("Couper", SemanticsRole::MenuItem);
  // The menu has gone from under the pointer: the system tells the window with a synthetic move.
  reference_->embedder().pointerMove(cut.x, cut.y);
  reference_->embedder().pumpFrame();
  EXPECT_EQ(agent_->node(kUrlField, SemanticsRole::TextField).value, "");
  EXPECT_TRUE(screenShowsTheReference(10s, mismatch)) << "the field emptied: " << mismatch;
  EXPECT_EQ(engine::base::wideToUtf8(systemClipboardText()).text, url)
      << "the program put the URL on the system's clipboard";

  pressChord({VK_CONTROL, 'Z'});
  reference_->embedder().pressKey('Z', ENGINE_MOD_CONTROL);
  reference_->embedder().pumpFrame();
  agent_->press('Z', ENGINE_MOD_CONTROL);
  EXPECT_EQ(agent_->node(kUrlField, SemanticsRole::TextField).value, url);
  EXPECT_TRUE(screenShowsTheReference(10s, mismatch)) << "the text back after ctrl+Z: " << mismatch;

  closeWithAltF4();
}

}  // namespace
}  // namespace host_test
