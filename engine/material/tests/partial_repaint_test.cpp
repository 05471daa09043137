// Repainting only what changed, on a form like the agent's: every frame presented during a
// session of typing, Tab, hover, press, a transient message through its fades, scrolling, a
// resize and a scale change equals a whole repaint of the same state; and frames that change
// little present little, or nothing.
#include "material_fixture.h"

#include <material/components/message_host.h>
#include <material/testing/agent_like_form.h>
#include <ui/core/input_events.h>
#include <ui/testing/whole_repaint_check.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace engine::material {
namespace {

using namespace std::chrono_literals;
using testing::AgentLikeFields;
using testing::MaterialFixture;

constexpr auto kFrameTime = 16ms;

class PartialRepaintTest : public MaterialFixture {
 protected:
  void SetUp() override { startForm(900, 640, 1.25); }

  void startForm(int width, int height, double scale) {
    check_.reset();
    startApp(testing::agentLikeForm(fields_), width, height, scale);
    check_.emplace(app(), embedder());
    EXPECT_TRUE(ui::testing::presentedEqualsWholeRepaint(app(), embedder())) << "first frame";
    settle("the first frame's animations");
  }

  // Produces the frame that the last input asked for and checks it.
  void step(const char* what) {
    frame();
    check_->check(what);
  }
  // Lets the virtual clock run, a frame every 16 ms as a display would, checking each.
  void run(std::chrono::milliseconds duration, const char* what) {
    for (auto t = 0ms; t < duration; t += kFrameTime) {
      embedder().advance(kFrameTime);
      step(what);
    }
  }
  // Long enough for a label's rise or a state layer's fade.
  void settle(const char* what) { run(400ms, what); }

  void moveTo(ui::Point at, const char* what) {
    embedder().pointerMove(at.x, at.y);
    step(what);
  }
  int presented() { return embedder().framesPresented(); }
  std::int64_t lastDamageArea() {
    std::int64_t area = 0;
    for (const EngineRect& r : embedder().lastDamage()) area += std::int64_t(r.width) * r.height;
    return area;
  }
  std::int64_t frameArea() { return std::int64_t(embedder().deviceWidth()) * embedder().deviceHeight(); }

  AgentLikeFields fields_;
  std::optional<ui::testing::WholeRepaintCheck> check_;
};

TEST_F(PartialRepaintTest, ScriptedSessionPresentsWhatAWholeRepaintWould) {
  for (const char* label : {"URL Tarvik", "Jeton d’enrôlement", "Secret du scope signé", "Région d’exécution"}) {
    const ui::Point at = node(label).center();
    embedder().click(at.x, at.y);
    step("a click in a field");
    settle("the label's rise");
    for (const char* typed : {"a", "é", "Z", "9"}) {
      embedder().typeText(typed);
      step("typing");
    }
    embedder().pressKey(ui::keys::Backspace);
    step("a backspace");
    embedder().pressKey(ui::keys::Home);
    step("Home");
    embedder().pressKey(ui::keys::End, ENGINE_MOD_SHIFT);
    step("a selection");
    run(1100ms, "the caret's blink");
  }
  for (int i = 0; i < 12; ++i) {
    embedder().pressKey(ui::keys::Tab);
    step("Tab");
    run(200ms, "the focus ring");
  }
  embedder().pressKey(ui::keys::Tab, ENGINE_MOD_SHIFT);
  step("Shift+Tab");

  embedder().wheel(400, 400, 40);
  step("a scroll to the buttons");
  for (const char* label : {"Lancer les contrôles", "Synchroniser avec Tarvik",
                            "Je confirme que cet appareil est autorisé pour ce projet."}) {
    const ui::Point at = node(label).center();
    moveTo(at, "hover");
    settle("the hover layer");
    embedder().pointerDown(at.x, at.y);
    step("press");
    settle("the pressed layer");
    embedder().pointerUp(at.x, at.y);
    step("release");
    moveTo({at.x + 1, at.y + 1}, "a move within");
    settle("after the press");
  }
  ASSERT_TRUE(shown(testing::kAgentLikeMessage));
  run(MessageHost::kFadeIn + 100ms, "the message fading in");
  embedder().advance(MessageHost::kDisplayTime - 200ms);
  step("the message shown");
  run(MessageHost::kFadeOut + 300ms, "the message fading out");
  EXPECT_FALSE(shown(testing::kAgentLikeMessage));

  embedder().pointerLeave();
  step("the pointer leaving");
  for (double lines : {3.0, 3.0, -1.0, 40.0, -100.0}) {
    embedder().wheel(400, 400, lines);
    step("a scroll");
  }
  embedder().resize(760, 600, 1.25);
  step("a resize");
  embedder().resize(760, 600, 1.5);
  step("a scale change");
  embedder().typeText("x");
  step("typing after the scale change");
  embedder().fontsChanged();
  step("new fonts");
  settle("the end");

  EXPECT_GT(check_->partialFrames(), 4 * check_->wholeFrames()) << "the session should be repainted in part, mostly";
}

TEST_F(PartialRepaintTest, CaretBlinkPresentsOnlyTheCaret) {
  const ui::Point at = node("Région d’exécution").center();
  embedder().click(at.x, at.y);
  step("a click in a field");
  settle("the label's rise");
  for (int blink = 0; blink < 4; ++blink) {
    const int before = presented();
    embedder().advance(500ms);
    frame();
    // A blink changes the caret's paint, not the field: nothing is laid out again. (Read before
    // the check, whose fresh layout counts too.)
    EXPECT_EQ(app().tree().nodesLaidOut(), 0);
    check_->check("a blink");
    ASSERT_EQ(presented(), before + 1) << "one frame per blink";
    // The caret is 2 logical pixels wide and a line high; its rectangle grows by the margin
    // that anti-aliasing needs.
    EXPECT_LT(lastDamageArea(), 40 * 40);
  }
  // The caret hidden (its calls one fewer, recorded in place), then a button further down
  // changed: what is recorded after the field is found where it now is.
  embedder().advance(500ms);
  step("a blink");
  moveTo(node("Lancer les contrôles").center(), "a hover after a blink");
  settle("the hover layer");
}

TEST_F(PartialRepaintTest, HoverPresentsOnlyTheButton) {
  // The button below the window's fold, scrolled into view first.
  embedder().wheel(400, 400, 40.0);
  step("a scroll to the button");
  settle("the scroll");
  const ui::SemanticsNode button = node("Lancer les contrôles");
  ASSERT_LT(button.rect.bottom(), 640);
  const int partialBefore = check_->partialFrames();
  // The hover changes the button's colours and shadow, not its size: nothing is laid out again,
  // in the frame of the pointer's move nor in those of the state layer's fade. (Read before
  // each check, whose fresh layout counts too.)
  embedder().pointerMove(button.center().x, button.center().y);
  ASSERT_TRUE(frame());
  EXPECT_EQ(app().tree().nodesLaidOut(), 0);
  check_->check("hover");
  for (auto t = 0ms; t < 400ms; t += kFrameTime) {
    embedder().advance(kFrameTime);
    if (!frame()) break;  // the layer has come in
    EXPECT_EQ(app().tree().nodesLaidOut(), 0);
    check_->check("the hover layer");
  }
  ASSERT_GT(check_->partialFrames(), partialBefore);
  // The button and the shadow it rises with (a few logical pixels of blur around it), with the
  // margin anti-aliasing needs.
  constexpr float kShadowReach = 8;
  const std::int64_t buttonArea = static_cast<std::int64_t>((button.rect.width + 2 * kShadowReach) * 1.25 + 8) *
                                  static_cast<std::int64_t>((button.rect.height + 2 * kShadowReach) * 1.25 + 8);
  EXPECT_LE(lastDamageArea(), buttonArea);
}

TEST_F(PartialRepaintTest, AnIdleUnfocusedWindowPresentsNothing) {
  embedder().focus(false);
  step("the window losing focus");
  settle("the caret gone");
  const int before = presented();
  run(5s, "idle");
  EXPECT_EQ(presented(), before);
  EXPECT_FALSE(embedder().frameRequested());
}

}  // namespace
}  // namespace engine::material
