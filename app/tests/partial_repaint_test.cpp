// The agent's screen repainted only where it changed: every frame presented during a session
// of typing in every field, Tab through the form, hover and press on the buttons, the checks
// with their pause, a sync against a loopback server with its transient message through its
// fades, a scroll, a resize and a DPI change equals a whole repaint of the same state, and its
// layout, run only where something changed, equals a fresh layout of the whole screen.
#include "agent_fixture.h"

#include <material/components/message_host.h>
#include <io/testing/loopback_server.h>
#include <ui/testing/whole_repaint_check.h>

#include <chrono>
#include <optional>

namespace tarvik::testing {
namespace {

using namespace std::chrono_literals;
using engine::io::testing::LoopbackServer;
using engine::material::MessageHost;

constexpr auto kFrameTime = 16ms;
constexpr const char* kSynced = "Synchronisation terminée.";

class AgentPartialRepaintTest : public AgentFixture {
 protected:
  void SetUp() override {
    start();
    check_.emplace(agent().app(), agent().embedder());
    EXPECT_TRUE(engine::ui::testing::presentedEqualsWholeRepaint(agent().app(), agent().embedder()));
  }

  // After each helper of the harness, which produces the frame its input asked for.
  void checked(const char* step) { check_->check(step); }
  // The virtual clock at a display's pace, a frame every 16 ms, each one checked.
  void run(std::chrono::milliseconds duration, const char* step) {
    for (auto t = 0ms; t < duration; t += kFrameTime) {
      agent().advance(kFrameTime);
      checked(step);
    }
  }
  void hover(engine::ui::Point at, const char* step) {
    agent().embedder().pointerMove(at.x, at.y);
    agent().frame();
    checked(step);
  }
  void typeEach(const std::string& characters) {
    for (char c : characters) {
      agent().type(std::string(1, c));
      checked("typing");
    }
  }

  LoopbackServer server_;
  std::optional<engine::ui::testing::WholeRepaintCheck> check_;
};

TEST_F(AgentPartialRepaintTest, ScriptedSessionPresentsWhatAWholeRepaintWould) {
  for (const char* label : {"URL Tarvik", "Jeton d’enrôlement", "Secret du scope signé", "Région d’exécution"}) {
    agent().tap(label, SemanticsRole::TextField);
    checked("a click in a field");
    run(300ms, "the label's rise");
    typeEach("ab9");
    agent().press(keys::Backspace);
    checked("a backspace");
    agent().press(keys::Home, ENGINE_MOD_SHIFT);
    checked("a selection");
    run(1100ms, "the caret's blink");
  }
  // The context menu opening over the page, an item under the pointer, the keyboard in it, a
  // command run and the menu closing.
  const engine::ui::Rect url = agent().node("URL Tarvik", SemanticsRole::TextField).rect;
  agent().embedder().pointerDown(url.x + 120, url.y + 20, 2);
  agent().embedder().pointerUp(url.x + 120, url.y + 20, 2);
  agent().frame();
  checked("the menu opened");
  hover(agent().node("Tout sélectionner", SemanticsRole::MenuItem).center(), "an item under the pointer");
  agent().press(keys::Up);
  checked("the keyboard in the menu");
  agent().press(keys::Escape);
  checked("the menu closed");
  agent().press(keys::ContextMenu);
  checked("the menu opened from the keyboard");
  agent().tap("Tout sélectionner", SemanticsRole::MenuItem);
  checked("a command chosen");
  agent().press(keys::Z, ENGINE_MOD_CONTROL);
  checked("an undo");
  for (int i = 0; i < 10; ++i) {
    agent().press(keys::Tab);
    checked("Tab");
    run(100ms, "the focus ring");
  }
  fill("URL Tarvik", server_.url("/"));
  checked("the server's address");
  fill("Jeton d’enrôlement", "tv_agent_42");
  checked("the token");
  fill("Secret du scope signé", "");
  checked("a field emptied");
  fill("Région d’exécution", "eu-west");
  checked("the region");
  authorize();
  checked("the authorisation");

  for (const char* label : {kWorkerButton, kSyncButton, kChecksButton}) {
    const engine::ui::Point at = agent().node(label, SemanticsRole::Button).center();
    hover(at, "hover");
    run(200ms, "the hover layer");
    hover({at.x, at.y - 60}, "leaving");
    run(200ms, "the hover layer going");
  }
  agent().tap(kChecksButton, SemanticsRole::Button);
  checked("the checks started");
  run(800ms, "the checks' pause");
  ASSERT_TRUE(agent().shown("Contrôle terminé. Aucun changement système effectué."));

  agent().tap(kSyncButton, SemanticsRole::Button);
  checked("the sync started");
  // The exchange runs in real time; the screen shows its outcome once a frame rebuilds it.
  for (int i = 0; i < 100 && !agent().shown("En ligne"); ++i) {
    agent().runUntil([] { return false; }, 100ms);
    checked("the sync's outcome");
  }
  ASSERT_TRUE(agent().shown("En ligne"));
  // Messages show one at a time: the sync's waits for those of the steps before it.
  for (int i = 0; i < 80 && !agent().shown(kSynced); ++i) {
    agent().advance(250ms);
    checked("the messages before the sync's");
  }
  ASSERT_TRUE(agent().shown(kSynced));
  run(MessageHost::kFadeIn + 100ms, "the message fading in");
  agent().advance(MessageHost::kDisplayTime - 200ms);
  checked("the message shown");
  run(MessageHost::kFadeOut + 300ms, "the message fading out");

  agent().embedder().resize(1000, 620, 1.0);
  agent().frame();
  checked("a resize");
  for (double lines : {3.0, 3.0, -1.0, 40.0, -100.0}) {
    agent().embedder().wheel(500, 400, lines);
    agent().frame();
    checked("a scroll");
  }
  agent().embedder().resize(1000, 620, 1.5);
  agent().frame();
  checked("a DPI change");
  agent().tap("URL Tarvik", SemanticsRole::TextField);
  checked("a click after the DPI change");
  typeEach("/x");
  run(600ms, "the end");

  EXPECT_GT(check_->partialFrames(), 4 * check_->wholeFrames()) << "the session should be repainted in part, mostly";
  EXPECT_GT(check_->partlyLaidOutFrames(), check_->partialFrames() / 2)
      << "most frames should lay out only what changed";
}

// A transient message's fades at a display's pace and at the pace of a machine too slow for it:
// each frame is checked, and the fade ends when its time has passed however few frames it got,
// since its value comes from the frame's time and not from the count of frames.
TEST_F(AgentPartialRepaintTest, AMessageFadesInItsOwnTimeAtAnyPaceOfFrames) {
  constexpr const char* kRefusal = "Confirmez que cet appareil et ce projet vous appartiennent.";
  for (const auto pace : {std::chrono::microseconds(16'667), std::chrono::microseconds(50'000),
                          std::chrono::microseconds(120'000)}) {
    SCOPED_TRACE(std::to_string(pace.count()) + " µs a frame");
    agent().tap(kChecksButton, SemanticsRole::Button);
    checked("the refusal");
    ASSERT_TRUE(agent().shown(kRefusal));
    auto elapsed = std::chrono::microseconds(0);
    int frames = 0;
    while (agent().embedder().frameRequested()) {
      agent().embedder().advance(pace);
      agent().frame();
      checked("the message fading in");
      elapsed += pace;
      ++frames;
      ASSERT_LT(frames, 100) << "the fade never ends";
    }
    // The last frame is the first at or after the fade's end.
    EXPECT_GE(elapsed, MessageHost::kFadeIn);
    EXPECT_LT(elapsed, MessageHost::kFadeIn + pace);
    agent().advance(MessageHost::kDisplayTime);
    checked("the message shown");
    elapsed = std::chrono::microseconds(0);
    while (agent().embedder().frameRequested()) {
      agent().embedder().advance(pace);
      agent().frame();
      checked("the message fading out");
      elapsed += pace;
      ASSERT_LT(elapsed, 10 * MessageHost::kFadeOut) << "the fade never ends";
    }
    EXPECT_LT(elapsed, MessageHost::kFadeOut + 2 * pace);
    EXPECT_FALSE(agent().shown(kRefusal));
  }
}

}  // namespace
}  // namespace tarvik::testing
