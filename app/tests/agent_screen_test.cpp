// The agent screen driven through its semantics on virtual time: the start state, the layout
// by width, the refusals, the local checks and the keyboard-only flow.
#include "agent_fixture.h"

#include <chrono>

namespace tarvik::testing {
namespace {

using namespace std::chrono_literals;

// Gives these tests their own suite name and lets the case tables below take the fixture by its
// concrete type.
class AgentScreenTest : public AgentFixture {};

TEST_F(AgentScreenTest, StartStateShowsTheDefaultsAndNoResults) {
  start();
  EXPECT_EQ(fieldText("URL Tarvik"), "https://workspace.tarvik.example");
  EXPECT_EQ(fieldText("Jeton d’enrôlement"), "");
  EXPECT_EQ(fieldText("Secret du scope signé"), "");
  EXPECT_EQ(fieldText("Région d’exécution"), "default");
  // checked is optional: comparing it with false also fails when the node reports no checked state
  // at all.
  EXPECT_EQ(agent().node(kAuthorisationRow, SemanticsRole::CheckBox).checked, false);
  // "windows-desk-42" is the device identifier derived from the fixture's host name DESK-42, in
  // lower case.
  for (const char* text : {"Hors ligne", "Aucun contrôle exécuté dans cette session.", "Jamais", "windows-desk-42",
                           "Windows", "Prêt à effectuer un contrôle local en lecture seule."}) {
    EXPECT_TRUE(agent().shown(text)) << text;
  }
  // The buttons are enabled although nothing is authorised yet: a missing precondition is reported
  // by a message on press, not by a disabled button.
  for (const char* button : {kChecksButton, kSyncButton, kWorkerButton}) EXPECT_TRUE(buttonEnabled(button)) << button;
}

// 765 and 764 pin the breakpoint from both sides; 1280 and 600 are ordinary widths well away from
// it. start() replaces the previous agent, so a case does not depend on the one before.
TEST_F(AgentScreenTest, PanelsStandSideBySideAboveA764WideWindow) {
  struct Case {
    int width;
    bool sideBySide;
  };
  for (const Case& c : {Case{765, true}, Case{764, false}, Case{1280, true}, Case{600, false}}) {
    start(c.width, 720);
    const auto checks = agent().node("Contrôles locaux").rect;
    const auto status = agent().node("État de l’agent").rect;
    if (c.sideBySide) {
      EXPECT_NEAR(checks.y, status.y, 2) << c.width << ": top-aligned (the icon beside one title moves it by a pixel)";
      // The 100 pixel margin rules out two stacked panels whose left edges merely differ a little.
      EXPECT_GT(status.x, checks.x + 100) << c.width;
    } else {
      EXPECT_EQ(checks.x, status.x) << c.width;
      EXPECT_GT(status.y, checks.y) << c.width << ": the checks panel on top";
    }
  }
}

TEST_F(AgentScreenTest, PageStays980WideAndCentredOnAWideWindow) {
  start(1600, 900);
  // (1600 - 980) / 2 = 310, so the heading starts at 310 + 22 = 332 and the field at 332 + 20 =
  // 352.
  const float pageLeft = (1600 - 980) / 2.f;
  EXPECT_EQ(agent().node("Agent local").rect.x, pageLeft + 22);
  const auto url = agent().node("URL Tarvik", SemanticsRole::TextField).rect;
  // The panel's inner margin of 20 inside the page's margin of 22.
  EXPECT_EQ(url.x, pageLeft + 22 + 20);
  // Both margins count on both sides: 980 - 2 * 22 - 2 * 20 = 896.
  EXPECT_EQ(url.width, 980 - 44 - 40);
}

// Each refusal shows its message and changes nothing else on the screen.
TEST_F(AgentScreenTest, EachRefusalShowsItsMessageAndChangesNothingElse) {
  // An empty prepare stands for the untouched start state. Otherwise it brings the form to the
  // point where the named condition is what is left to refuse.
  struct Case {
    const char* name;
    std::function<void(AgentScreenTest&)> prepare;
    const char* button;
    const char* message;
  };
  const std::vector<Case> cases{
      {"checks unauthorised", {}, kChecksButton, "Confirmez que cet appareil et ce projet vous appartiennent."},
      {"sync unauthorised", {}, kSyncButton, "Autorisation de périmètre requise."},
      {"worker unauthorised", {}, kWorkerButton, "Confirmez le périmètre avant de lancer un job."},
      {"sync without a URL",
       [](AgentScreenTest& t) {
         t.authorize();
         t.agent().tap(kChecksButton, SemanticsRole::Button);
         // The 700 ms let the checks finish, since the sync button is disabled while they run.
         t.agent().advance(700ms);
         t.fill("URL Tarvik", "   ");
       },
       kSyncButton, "Renseignez l’URL Tarvik."},
      {"worker with a blank token",
       [](AgentScreenTest& t) {
         t.authorize();
         // Spaces alone must be refused like an empty field, so the token counts as missing
         // although the field has text.
         t.fill("Jeton d’enrôlement", "   ");
         t.fill("Secret du scope signé", "s3cret");
       },
       kWorkerButton, "Jeton agent et secret de scope requis."},
      {"worker with a blank secret",
       [](AgentScreenTest& t) {
         // The secret keeps its empty start value here.
         t.authorize();
         t.fill("Jeton d’enrôlement", "tv_agent_1");
       },
       kWorkerButton, "Jeton agent et secret de scope requis."},
      {"worker without its engine script",
       [](AgentScreenTest& t) {
         // installEngineScript() is not called, so the executable directory holds no
         // tools/tarvik_engine.py and the form itself is complete.
         t.authorize();
         t.fill("Jeton d’enrôlement", "tv_agent_1");
         t.fill("Secret du scope signé", "s3cret");
       },
       kWorkerButton, "Moteur local introuvable dans l’installation."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh agent for each case, so that neither the form nor a queued message carries over. The
    // temporary directory is shared by all the cases.
    start();
    if (c.prepare) c.prepare(*this);
    agent().advance(5s);  // any earlier message gone
    // Taken after prepare, so the comparison covers what the button press changes and not the
    // filled-in form.
    const auto before = screenState();
    agent().tap(c.button, SemanticsRole::Button);
    EXPECT_TRUE(agent().shown(c.message));
    // The message is itself a node on the screen, so it is left out of the comparison by its
    // label.
    EXPECT_EQ(screenState({c.message}), before);
    // One more virtual second catches work that a refusal might have scheduled, such as the checks
    // with their 700 ms pause.
    agent().advance(1s);
    EXPECT_EQ(screenState({c.message}), before) << "nothing started behind the message";
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(inDirectory("reports"))));
  }
}

// Pins the pause at 700 ms of virtual time and shows that the checks read the form when the pause
// ends, not when the button is pressed.
TEST_F(AgentScreenTest, ChecksRunAfterThePauseWithWhatIsTrueThen) {
  start(1280, 1400);  // the five rows push the button down
  authorize();
  agent().tap(kChecksButton, SemanticsRole::Button);
  // While busy, the checks and worker buttons are found by other labels, whereas the sync button
  // keeps its own. All three are disabled.
  EXPECT_TRUE(agent().shown("Contrôles locaux en cours…"));
  EXPECT_FALSE(buttonEnabled("Analyse…"));
  EXPECT_FALSE(buttonEnabled(kSyncButton));
  EXPECT_FALSE(buttonEnabled("Worker en cours…"));

  // During the pause the form stays live: the URL loses its scheme's case and the
  // authorisation is withdrawn; the checks see both.
  fill("URL Tarvik", "HTTPS://workspace.tarvik.example");
  agent().tap(kAuthorisationRow, SemanticsRole::CheckBox);
  // fill() and tap() draw frames without advancing the harness clock, so the whole pause is still
  // ahead: at 699 ms the list must be empty, and 1 ms more completes it.
  agent().advance(699ms);
  EXPECT_TRUE(agent().shown("Aucun contrôle exécuté dans cette session."));
  agent().advance(1ms);

  EXPECT_TRUE(agent().shown("Contrôle terminé. Aucun changement système effectué."));
  EXPECT_TRUE(buttonEnabled(kChecksButton));
  EXPECT_TRUE(buttonEnabled(kWorkerButton));
  // One snapshot serves the row and icon lookups, so they all describe the same frame.
  const auto snapshot = agent().semantics();
  std::vector<std::string> rows;
  for (const char* name : {"Identité de la plateforme", "Connexion TLS", "Mode d’exécution", "Inventaire local",
                           "Autorisation de périmètre"}) {
    ASSERT_NE(snapshot.find(name), nullptr) << name;
  }
  EXPECT_TRUE(agent().shown("Windows · Agent Tarvik Windows 10 Pro 10.0 (Build 19045)"));
  EXPECT_TRUE(agent().shown("HTTPS vérifié · Endpoint configuré pour la synchronisation"));
  const auto warnings = snapshot.withRole(SemanticsRole::Image);
  std::vector<std::string> icons;
  for (const auto& n : warnings) icons.push_back(n.label);
  EXPECT_EQ(icons, (std::vector<std::string>{"Réussi", "Avertissement", "Réussi", "Réussi", "Avertissement"}));

  // A second run replaces the list: five rows, not ten.
  authorize();
  // authorize() taps the checkbox and so toggles it: it was on, went off during the first pause,
  // and is on again for this run.
  agent().tap(kChecksButton, SemanticsRole::Button);
  agent().advance(700ms);
  EXPECT_EQ(agent().semantics().withRole(SemanticsRole::Image).size(), 5u);
}

TEST_F(AgentScreenTest, KeyboardAloneRunsTheChecksFromTheUrlField) {
  start();
  // On a new screen nothing has been tapped, so the first Tab must land on the first control of
  // the form.
  agent().press(keys::Tab);
  EXPECT_EQ(agent().focusedLabel(), "URL Tarvik");
  // End puts the caret after the existing text, so the slash is appended.
  agent().press(keys::End);
  agent().type("/");
  EXPECT_EQ(fieldText("URL Tarvik"), "https://workspace.tarvik.example/");
  // Seeded with the current focus, so four Tabs give the five expected entries.
  std::vector<std::string> order{agent().focusedLabel()};
  for (int i = 0; i < 4; ++i) {
    agent().press(keys::Tab);
    order.push_back(agent().focusedLabel());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"URL Tarvik", "Jeton d’enrôlement", "Secret du scope signé",
                                             "Région d’exécution", kAuthorisationRow}));
  agent().press(keys::Space);
  EXPECT_EQ(agent().node(kAuthorisationRow, SemanticsRole::CheckBox).checked, true);
  agent().press(keys::Tab);
  EXPECT_EQ(agent().focusedLabel(), kChecksButton);
  agent().press(keys::Enter);
  // The label changes under the focus. If the button were replaced or lost focus when disabled, a
  // keyboard user would have to start again from the top.
  EXPECT_EQ(agent().focusedLabel(), "Analyse…") << "the busy button keeps the focus";
  agent().advance(700ms);
  EXPECT_EQ(agent().focusedLabel(), kChecksButton);
  EXPECT_TRUE(agent().shown("Contrôle terminé. Aucun changement système effectué."));

  // On through the enabled buttons, and back.
  agent().press(keys::Tab);
  EXPECT_EQ(agent().focusedLabel(), kSyncButton);
  agent().press(keys::Tab);
  EXPECT_EQ(agent().focusedLabel(), kWorkerButton);
  // Three steps back from the worker button: sync, checks, then the authorisation row.
  agent().press(keys::Tab, ENGINE_MOD_SHIFT);
  agent().press(keys::Tab, ENGINE_MOD_SHIFT);
  agent().press(keys::Tab, ENGINE_MOD_SHIFT);
  EXPECT_EQ(agent().focusedLabel(), kAuthorisationRow);
}

TEST_F(AgentScreenTest, ClosingTheScreenDuringThePauseLeavesNothingBehind) {
  start();
  authorize();
  agent().tap(kChecksButton, SemanticsRole::Button);
  // Drops the app while its 700 ms timer is pending. Semantics queries go through the app and must
  // not be made after this, so the clock is driven through the embedder, which remains.
  agent().closeScreen();
  agent().embedder().advance(2s);  // the pause's timer went with the action
  // There is no state left to inspect: the test passes if running past the timer touches nothing
  // destroyed.
  SUCCEED();
}

}  // namespace
}  // namespace tarvik::testing

namespace tarvik::testing {
namespace {

// Scroll anchoring at the default window size: the five new rows above the pressed button do
// not push it out of view, and they are in view with it.
TEST_F(AgentScreenTest, AfterAChecksRunTheButtonAndTheFiveRowsAreInView) {
  start(1280, 720);
  // Equal rectangles mean that no scrolling container clips the node; the bounds on y keep it
  // inside the 720 pixel high window.
  const auto fullyShown = [&](const engine::ui::SemanticsNode& n) {
    return n.visibleRect == n.rect && n.rect.y >= 0 && n.rect.bottom() <= 720;
  };
  // As a keyboard user gets there: the focus brings each control into view.
  while (agent().focusedLabel() != kAuthorisationRow) agent().press(keys::Tab);
  agent().press(keys::Space);
  agent().press(keys::Tab);
  ASSERT_EQ(agent().focusedLabel(), kChecksButton);
  // The button must be in view before the run, or the check after it would say nothing about
  // anchoring.
  ASSERT_TRUE(fullyShown(agent().node(kChecksButton, SemanticsRole::Button)));
  agent().press(keys::Enter);
  agent().advance(700ms);
  ASSERT_TRUE(agent().shown("Contrôle terminé. Aucun changement système effectué."));
  const auto snapshot = agent().semantics();
  // Looked up again because the new rows change the layout; the earlier node was a copy from
  // before the run.
  EXPECT_TRUE(fullyShown(snapshot.get(kChecksButton, SemanticsRole::Button)));
  EXPECT_EQ(agent().focusedLabel(), kChecksButton);
  for (const char* name : {"Identité de la plateforme", "Connexion TLS", "Mode d’exécution", "Inventaire local",
                           "Autorisation de périmètre"}) {
    EXPECT_TRUE(fullyShown(snapshot.get(name))) << name << " " << snapshot.get(name).rect.y;
  }
}

// Outside a text field, Ctrl+Home and Ctrl+End scroll the page to its ends; inside one they
// move the caret and the page stays.
TEST_F(AgentScreenTest, CtrlHomeAndCtrlEndScrollThePageOutsideTheFields) {
  start(1280, 500);
  // The scroll view reports its offset as text in its value.
  const auto pageOffset = [&] { return agent().semantics().withRole(SemanticsRole::ScrollView).front().value; };
  while (agent().focusedLabel() != kAuthorisationRow) agent().press(keys::Tab);
  const std::string start = pageOffset();
  agent().press(keys::End, ENGINE_MOD_CONTROL);
  const std::string bottom = pageOffset();
  // Compared as numbers, because as strings "90" would sort after "400".
  EXPECT_GT(std::stoi(bottom), std::stoi(start));
  agent().press(keys::Home, ENGINE_MOD_CONTROL);
  EXPECT_EQ(pageOffset(), "0");

  // The page is at its top now, so if Ctrl+End reached the page instead of the field, the offset
  // would leave "0".
  agent().tap("URL Tarvik", SemanticsRole::TextField);
  agent().press(keys::End, ENGINE_MOD_CONTROL);
  EXPECT_EQ(pageOffset(), "0");
  // With Shift the caret movement also selects, and the text must still come through unchanged.
  agent().press(keys::Home, ENGINE_MOD_CONTROL | ENGINE_MOD_SHIFT);
  EXPECT_EQ(fieldText("URL Tarvik"), "https://workspace.tarvik.example");
}

}  // namespace
}  // namespace tarvik::testing
