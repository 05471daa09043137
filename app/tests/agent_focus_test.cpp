// Where the keyboard focus is after what moves the screen under it: the window crossing the
// width at which the lower panels change arrangement, and a press on the page where nothing
// takes focus. In both the focus stays on its control, and Tab goes on from there.
#include "agent_fixture.h"

namespace tarvik::testing {
namespace {

class AgentFocusTest : public AgentFixture {
 protected:
  void focusByTab(const std::string& label) {
    for (int i = 0; i < 20 && agent().focusedLabel() != label; ++i) agent().press(keys::Tab);
    ASSERT_EQ(agent().focusedLabel(), label);
  }
  void resize(int width) {
    agent().embedder().resize(width, 1000, 1.0);
    agent().frame();
  }
};

TEST_F(AgentFocusTest, AButtonKeepsTheFocusAcrossTheLayoutSwitchBothWays) {
  struct Case {
    int from, to;
  };
  for (const Case& c : {Case{765, 764}, Case{764, 765}}) {
    start(c.from, 1000);
    ASSERT_NO_FATAL_FAILURE(focusByTab(kSyncButton));
    const auto before = agent().node(kSyncButton, SemanticsRole::Button).rect;
    resize(c.to);
    ASSERT_NE(agent().node(kSyncButton, SemanticsRole::Button).rect, before) << c.to << ": the layout did not switch";
    EXPECT_EQ(agent().focusedLabel(), kSyncButton) << c.from << " to " << c.to;
    agent().press(keys::Tab);
    EXPECT_EQ(agent().focusedLabel(), kWorkerButton) << c.from << " to " << c.to << ": Tab goes on from the button";
  }
}

TEST_F(AgentFocusTest, APressOnEmptyPageKeepsTheFocusWhereItWas) {
  start();
  ASSERT_NO_FATAL_FAILURE(focusByTab("Jeton d’enrôlement"));
  // The page's heading and the panel's blank margin take no focus.
  for (const char* label : {"Agent local", "Connexion au workspace"}) {
    const auto at = agent().node(label).rect;
    agent().embedder().click(at.x + at.width + 40, at.y + at.height / 2);
    agent().frame();
    EXPECT_EQ(agent().focusedLabel(), "Jeton d’enrôlement") << "after a press beside " << label;
  }
  agent().press(keys::Tab);
  EXPECT_EQ(agent().focusedLabel(), "Secret du scope signé");
}

}  // namespace
}  // namespace tarvik::testing

namespace tarvik::testing {
namespace {

// A finger (or a pen) dragged on the page pans it, from wherever it starts, a field included,
// which it neither focuses nor selects in; a finger lifted where it came down is a tap.
TEST_F(AgentFocusTest, AFingerDraggedOnThePagePansItAndATapStillTicks) {
  for (EnginePointerKind kind : {ENGINE_POINTER_KIND_TOUCH, ENGINE_POINTER_KIND_PEN}) {
    start(1280, 500);
    auto& e = agent().embedder();
    const auto offset = [&] {
      return std::stoi(agent().semantics().withRole(SemanticsRole::ScrollView).front().value);
    };
    const auto url = agent().node("URL Tarvik", SemanticsRole::TextField).rect;
    const float x = url.x + 40, y = url.y + url.height / 2;
    e.touchDown(x, y, kind);
    for (int step = 1; step <= 10; ++step) e.touchMove(x, y - 15 * step, kind);
    e.touchUp(x, y - 150, kind);
    agent().frame();
    EXPECT_NEAR(offset(), 150, 1) << kind << ": the page followed the finger";
    EXPECT_EQ(agent().focusedLabel(), "") << kind << ": nothing was pressed";

    const auto row = agent().node(kAuthorisationRow, SemanticsRole::CheckBox).center();
    e.touchDown(row.x, row.y, kind);
    e.touchMove(row.x + 3, row.y + 2, kind);  // a finger is never quite still
    e.touchUp(row.x + 3, row.y + 2, kind);
    agent().frame();
    EXPECT_EQ(agent().node(kAuthorisationRow, SemanticsRole::CheckBox).checked, true) << kind << ": a tap";
    EXPECT_EQ(offset(), 150) << kind;
  }
}

}  // namespace
}  // namespace tarvik::testing
