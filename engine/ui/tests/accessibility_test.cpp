// The accessibility tree as an assistive client gets it through the headless embedder: nothing
// until it asks, then the whole tree, then only what changed; identities that hold across
// rebuilds; the controls as leaves with their names; passwords never read; and the actions.
#include "constrained_box.h"
#include "editable_text.h"
#include "flex.h"
#include "interactive.h"
#include "padding.h"
#include "scroll_view.h"
#include "stateful_component.h"
#include "text.h"
#include "ui_fixture.h"

#include <accessibility_mirror.h>

#include <cstdlib>
#include <string>

namespace engine::ui {
namespace {

using abi::MirroredNode;
using testing::UiFixture;

// State that formOf's builder reads afresh on every build. The plain members tell no one when they
// change, so a test that sets extraLine, or lets a tap flip agreed, must call rebuild() to see it
// in the tree. The two text controllers need only a frame.
struct Form {
  TextEditingController name;
  TextEditingController secret;
  int sent = 0;
  bool agreed = false;
  bool extraLine = false;
};

// The builder and both tap handlers hold form by reference, so it must outlive the tree built
// here. Button "Annuler" gets no onTap, which is what makes it the disabled control of these
// tests.
ComponentRef formOf(Form& form) {
  return builder([&form](BuildPlace&) {
    // The order of the rows is the reading order that the leaves test expects, so a row added or
    // moved here must be added or moved there too.
    Children rows{
        text("Inscription"),
        sizedBox(300, 40, editableText(form.name, {.semanticLabel = "Nom", .semanticHint = "Prénom Nom"})),
        sizedBox(300, 40, editableText(form.secret, {.obscured = true, .semanticLabel = "Mot de passe"})),
        interactive({.onTap = [&form] { form.agreed = !form.agreed; },
                     .role = SemanticsRole::CheckBox,
                     .checked = form.agreed,
                     .description = "Obligatoire"},
                    [](const InteractionState&) { return padding(EdgeInsets::all(8), text("J’accepte")); }),
        interactive({.onTap = [&form] { ++form.sent; }},
                    [](const InteractionState&) { return padding(EdgeInsets::all(8), text("Envoyer")); }),
        interactive({}, [](const InteractionState&) { return padding(EdgeInsets::all(8), text("Annuler")); }),
    };
    // Goes after the controls and before the spacer, so the fields and buttons keep their places
    // when the line comes and goes.
    if (form.extraLine) rows.push_back(text("Envoyé."));
    // An empty spacer that makes the page scroll: the two fields and this box alone are 40 + 40 +
    // 600 = 680 high in a window of 300. That leaves more than the 120 the scroll test asks for,
    // and puts the last text below the fold.
    rows.push_back(sizedBox({}, 600, nullptr));
    rows.push_back(text("Bas de page"));
    return scrollView(column(std::move(rows)));
  });
}

class AccessibilityTest : public UiFixture {
 protected:
  // Asks before the frame, since it is the frame after the request that builds and sends the first
  // tree. A failed ASSERT leaves only this helper, not the test that called it.
  void startForm() {
    start(formOf(form), 400, 300);
    ASSERT_TRUE(embedder().requestAccessibility());
    frame();
  }
  const abi::AccessibilityMirror& tree() { return embedder().accessibility(); }
  // Finds the first descendant of the root with this name, so names in the form must stay
  // distinct. With no match it records a failure and returns an empty node, which lets the test go
  // on without a null to follow. Tests that compare identities across frames copy the id out
  // first.
  const MirroredNode& named(const std::string& name) {
    for (const MirroredNode* n : tree().descendants(tree().rootId())) {
      if (n->name == name) return *n;
    }
    ADD_FAILURE() << "no node named " << name;
    static const MirroredNode none;
    return none;
  }
  // Marking the root runs formOf's builder again in the next frame; without the mark, a change to
  // a plain member of Form would not be drawn.
  void rebuild() {
    app().tree().root()->markNeedsBuild();
    frame();
  }

  Form form;
};

TEST_F(AccessibilityTest, NothingIsBuiltOrSentUntilAClientAsks) {
  start(formOf(form), 400, 300);
  // Input and a frame come first, so the zero updates below are not just those of an app where
  // nothing has happened yet.
  embedder().typeText("x");
  frame();
  EXPECT_EQ(app().accessibility(), nullptr);
  EXPECT_EQ(embedder().accessibilityUpdates(), 0);
  ASSERT_TRUE(embedder().requestAccessibility());
  ASSERT_TRUE(frame()) << "asking brings a frame";
  EXPECT_EQ(embedder().accessibilityUpdates(), 1);
  EXPECT_FALSE(tree().empty());
}

TEST_F(AccessibilityTest, ControlsAreLeavesInReadingOrderWithTheirNamesAndStates) {
  startForm();
  const MirroredNode* root = tree().find(tree().rootId());
  ASSERT_NE(root, nullptr);
  // The root holds the scroll view alone, and the page holds the rows directly: neither the column
  // nor the empty spacer appears as a node.
  ASSERT_EQ(root->children.size(), 1u);
  const MirroredNode* page = tree().find(root->children[0]);
  ASSERT_EQ(page->role, ENGINE_A11Y_ROLE_SCROLL_VIEW);
  std::vector<std::string> reading;
  for (std::uint64_t id : page->children) reading.push_back(tree().find(id)->name);
  EXPECT_EQ(reading, (std::vector<std::string>{"Inscription", "Nom", "Mot de passe", "J’accepte", "Envoyer", "Annuler",
                                               "Bas de page"}));

  const MirroredNode& field = named("Nom");
  EXPECT_EQ(field.role, ENGINE_A11Y_ROLE_TEXT_FIELD);
  EXPECT_EQ(field.description, "Prénom Nom");
  EXPECT_TRUE(field.has(ENGINE_A11Y_FOCUSABLE));
  const MirroredNode& box = named("J’accepte");
  EXPECT_EQ(box.role, ENGINE_A11Y_ROLE_CHECK_BOX);
  EXPECT_TRUE(box.children.empty()) << "its text is its name, not a child";
  EXPECT_TRUE(box.has(ENGINE_A11Y_CHECKABLE));
  EXPECT_FALSE(box.has(ENGINE_A11Y_CHECKED));
  EXPECT_EQ(box.description, "Obligatoire");
  // The two buttons differ only in their label and in having an onTap, so the enabled state must
  // come from the handler.
  EXPECT_TRUE(named("Envoyer").has(ENGINE_A11Y_ENABLED));
  EXPECT_FALSE(named("Annuler").has(ENGINE_A11Y_ENABLED));
  EXPECT_TRUE(named("Bas de page").has(ENGINE_A11Y_OFFSCREEN)) << "below the fold";
  EXPECT_FALSE(named("Envoyer").has(ENGINE_A11Y_OFFSCREEN));
  EXPECT_GT(page->scrollMax, 0);
}

TEST_F(AccessibilityTest, BoundsAreDevicePixelsAtTheViewsScale) {
  start(formOf(form), 400, 300, 1.5);
  ASSERT_TRUE(embedder().requestAccessibility());
  frame();
  const MirroredNode& field = named("Nom");
  // The same field as the fixture's semantics give it, in logical units. The mirror's numbers must
  // be these times the scale: a width of 300 becomes 450 and a height of 40 becomes 60.
  const SemanticsNode drawn = semantics().get("Nom", SemanticsRole::TextField);
  EXPECT_DOUBLE_EQ(field.x, drawn.rect.x * 1.5);
  EXPECT_DOUBLE_EQ(field.y, drawn.rect.y * 1.5);
  EXPECT_DOUBLE_EQ(field.width, 300 * 1.5);
  EXPECT_DOUBLE_EQ(field.height, 40 * 1.5);
}

TEST_F(AccessibilityTest, APasswordsTextIsNeverSent) {
  startForm();
  form.secret.setText("hunter2");
  frame();
  const MirroredNode& secret = named("Mot de passe");
  EXPECT_TRUE(secret.has(ENGINE_A11Y_PASSWORD));
  EXPECT_EQ(secret.value, "");
  // The same path with a plain field: its text does arrive, so the empty value above is due to
  // obscuring and not to a setText that went unseen.
  form.name.setText("Ada");
  frame();
  EXPECT_EQ(named("Nom").value, "Ada");
}

TEST_F(AccessibilityTest, IdentitiesHoldAcrossRebuildsAndUpdatesCarryOnlyWhatChanged) {
  startForm();
  const std::uint64_t field = named("Nom").id, button = named("Envoyer").id;
  // Drops the changes recorded while the form started, so that what is counted next comes from the
  // rebuild alone.
  embedder().accessibilityChanges.clear();
  rebuild();
  EXPECT_EQ(named("Nom").id, field);
  EXPECT_EQ(named("Envoyer").id, button);
  EXPECT_TRUE(embedder().accessibilityChanges.empty()) << "a rebuild that changes nothing sends nothing";

  // Focus gets a frame of its own, and its changes are cleared, because moving the focus is a
  // change too and would be counted with the keystroke.
  ASSERT_TRUE(embedder().accessibilityAction(field, ENGINE_A11Y_ACTION_FOCUS));
  frame();
  embedder().accessibilityChanges.clear();
  embedder().typeText("A");
  frame();
  ASSERT_EQ(embedder().accessibilityChanges.size(), 1u);
  const abi::MirrorChanges& keystroke = embedder().accessibilityChanges[0];
  ASSERT_EQ(keystroke.changed.size(), 1u) << "a keystroke changes the field alone";
  EXPECT_EQ(keystroke.changed[0].id, field);
  EXPECT_TRUE(keystroke.changed[0].valueChanged);

  embedder().accessibilityChanges.clear();
  form.extraLine = true;
  rebuild();
  ASSERT_EQ(embedder().accessibilityChanges.size(), 1u);
  const abi::MirrorChanges& added = embedder().accessibilityChanges[0];
  bool pageChildrenChanged = false, lineAdded = false;
  for (const auto& c : added.changed) {
    pageChildrenChanged |= c.childrenChanged;
    // The test of c.added comes first, so only nodes the update has just added are looked up and
    // read.
    lineAdded |= c.added && tree().find(c.id)->name == "Envoyé.";
  }
  EXPECT_TRUE(pageChildrenChanged);
  EXPECT_TRUE(lineAdded);

  // Kept as a number, since the node behind it is about to go. The same text then comes back in
  // the same place and must get another id: a client still holding the old one must not reach the
  // new line by it.
  const std::uint64_t line = named("Envoyé.").id;
  form.extraLine = false;
  rebuild();
  EXPECT_EQ(tree().find(line), nullptr);
  EXPECT_FALSE(embedder().accessibilityAction(line, ENGINE_A11Y_ACTION_FOCUS)) << "gone";
  form.extraLine = true;
  rebuild();
  EXPECT_NE(named("Envoyé.").id, line) << "an identity is never given again";
}

TEST_F(AccessibilityTest, ActionsDoWhatAPersonWould) {
  startForm();
  // The handler runs inside the call: sent is already 1 with no frame between.
  ASSERT_TRUE(embedder().accessibilityAction(named("Envoyer").id, ENGINE_A11Y_ACTION_INVOKE));
  EXPECT_EQ(form.sent, 1);
  EXPECT_FALSE(embedder().accessibilityAction(named("Annuler").id, ENGINE_A11Y_ACTION_INVOKE)) << "disabled";

  ASSERT_TRUE(embedder().accessibilityAction(named("J’accepte").id, ENGINE_A11Y_ACTION_INVOKE));
  // The tap has only flipped form.agreed; the check box shows it once the builder has run again.
  rebuild();
  EXPECT_TRUE(named("J’accepte").has(ENGINE_A11Y_CHECKED));

  ASSERT_TRUE(embedder().accessibilityAction(named("Nom").id, ENGINE_A11Y_ACTION_SET_TEXT, "Grace Hopper"));
  frame();
  EXPECT_EQ(form.name.text(), "Grace Hopper");
  EXPECT_EQ(named("Nom").value, "Grace Hopper");
  // An action that does not fit the control is refused by the return value, as it is for a
  // disabled one.
  EXPECT_FALSE(embedder().accessibilityAction(named("Envoyer").id, ENGINE_A11Y_ACTION_SET_TEXT, "x"));

  ASSERT_TRUE(embedder().accessibilityAction(named("Mot de passe").id, ENGINE_A11Y_ACTION_FOCUS));
  frame();
  EXPECT_EQ(tree().focusedId(), named("Mot de passe").id);
  EXPECT_TRUE(named("Mot de passe").has(ENGINE_A11Y_FOCUSED));
  EXPECT_FALSE(named("Nom").has(ENGINE_A11Y_FOCUSED));

  const std::uint64_t pageId = tree().find(tree().rootId())->children[0];
  ASSERT_TRUE(embedder().accessibilityAction(pageId, ENGINE_A11Y_ACTION_SCROLL_TO, nullptr, 120));
  frame();
  EXPECT_DOUBLE_EQ(tree().find(pageId)->scrollOffset, 120);
  EXPECT_FALSE(embedder().accessibilityAction(named("Envoyer").id, ENGINE_A11Y_ACTION_SCROLL_TO, nullptr, 10))
      << "not a scroller";
  // Back to the top, so that the offset above 0 at the end can come only from scrolling the last
  // text into view.
  ASSERT_TRUE(embedder().accessibilityAction(pageId, ENGINE_A11Y_ACTION_SCROLL_TO, nullptr, 0));
  frame();

  const std::uint64_t bottom = named("Bas de page").id;
  ASSERT_TRUE(embedder().accessibilityAction(bottom, ENGINE_A11Y_ACTION_SCROLL_INTO_VIEW));
  frame();
  EXPECT_FALSE(tree().find(bottom)->has(ENGINE_A11Y_OFFSCREEN));
  EXPECT_GT(tree().find(tree().find(bottom)->parent)->scrollOffset, 0);
}

// An embedder of ABI version 2 has no updateAccessibility: nothing is built, nothing is read
// past its table, and the request is simply not answered.
TEST(SecondVersionEmbedder, GetsNoTreeAndNoCrash) {
  headless::HeadlessEmbedder embedder(testing::headlessOptions(200, 100, 1.0));
  EngineServices secondVersion = embedder.services();
  // A copy of the services table, cut down to version 2. The member past the stated size is set to
  // abort, so a call through it ends the test instead of passing unseen.
  secondVersion.version = 2;
  secondVersion.size = ENGINE_SERVICES_V2_SIZE;
  secondVersion.updateAccessibility = [](void*, const EngineAccessibilityUpdate*) { std::abort(); };
  EventLoop loop(secondVersion);
  EngineAppCallbacks callbacks{};
  // The loop answers in the version it was given: version 2 services get version 2 callbacks.
  loop.fillCallbacks(callbacks);
  EXPECT_EQ(callbacks.version, 2u);
  embedder.attach(callbacks);
  {
    // The inner scope ends the App before the embedder shuts down, while the loop it was given
    // still stands.
    App app(loop, text("Bonjour"));
    ASSERT_TRUE(embedder.pumpFrame());
    // Calls the table directly, as an embedder that ignores the version might: the request must do
    // nothing, and the action must return something other than 0.
    callbacks.onAccessibilityRequest(callbacks.context);
    embedder.pumpFrame(true);
    EXPECT_EQ(app.accessibility(), nullptr);
    EXPECT_NE(callbacks.onAccessibilityAction(callbacks.context, 2, ENGINE_A11Y_ACTION_INVOKE, nullptr, 0), 0);
  }
  embedder.shutdown();
}

// An application of ABI version 2 fills a callbacks table without the accessibility members:
// the embedder finds no tree to ask for, and goes on drawing.
TEST(SecondVersionApplication, HasNoTreeToAskFor) {
  headless::HeadlessEmbedder embedder(testing::headlessOptions(200, 100, 1.0));
  EventLoop loop(embedder.services());
  EngineAppCallbacks callbacks{};
  loop.fillCallbacks(callbacks);
  // The opposite case: a current embedder and an old application. The table is cut down after it
  // is filled and before it is attached, and the request member aborts if the embedder calls it in
  // spite of the stated size.
  callbacks.size = ENGINE_CALLBACKS_V2_SIZE;
  callbacks.version = 2;
  callbacks.onAccessibilityRequest = [](void*) { std::abort(); };
  embedder.attach(callbacks);
  {
    App app(loop, text("Bonjour"));
    EXPECT_FALSE(embedder.requestAccessibility());
    EXPECT_FALSE(embedder.accessibilityAction(2, ENGINE_A11Y_ACTION_INVOKE));
    EXPECT_TRUE(embedder.pumpFrame());
  }
  embedder.shutdown();
}

}  // namespace
}  // namespace engine::ui
