// The accessibility tree as an assistive client gets it through the headless embedder: nothing
// until it asks, then the whole tree, then only what changed; identities that hold across
// rebuilds; the controls as leaves with their names; passwords never read; and the actions.
#include <ui/core/stateful_component.h>
#include <ui/core/ui_services.h>
#include <ui/input/interactive.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/flex.h>
#include <ui/layout/padding.h>
#include <ui/painting/text.h>
#include <ui/scrolling/scroll_view.h>
#include <ui/semantics/semantics.h>
#include <ui/text_entry/editable_text.h>
#include "ui_fixture.h"

#include <abi/accessibility_mirror.h>

#include <string>

namespace engine::ui {
namespace {

namespace ui = engine::ui;

using abi::MirroredNode;
using testing::UiFixture;

// What the form shows and what its handlers write to. The builder and the handlers work on this
// object by reference, so a test can read an action's result here at once. The two controllers
// reach the screen with the next frame; the plain fields are read only while building, so a change
// to them needs rebuild().
struct Form {
  TextEditingController name;
  TextEditingController secret;
  // Counts the runs of the "Envoyer" handler; an action that is refused leaves it alone.
  int sent = 0;
  bool agreed = false;
  // Adds "Envoyé." at the next build, and takes it away at the build after it is cleared.
  bool extraLine = false;
};

// The lambda keeps a reference, so the form must outlive the component. It runs again at each
// build and reads agreed and extraLine afresh.
ComponentRef formOf(Form& form) {
  return builder([&form](BuildPlace&) {
    // The order here is the reading order the tests expect. "Annuler" is given no onTap, and that
    // alone is what makes it the disabled control.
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
    // Goes in before the spacer and the last text, so the rows after it move down one place while
    // the ones before it stay.
    if (form.extraLine) rows.push_back(text("Envoyé."));
    // Taller than the 300-pixel window by itself: it pushes "Bas de page" out of view and gives
    // the scroll view a range to scroll. It has no name and yields no node.
    rows.push_back(sizedBox({}, 600, nullptr));
    rows.push_back(text("Bas de page"));
    return scrollView(column(std::move(rows)));
  });
}

class AccessibilityTest : public UiFixture {
 protected:
  // Asks for the tree first, then draws, because the frame is what builds and sends it. The method
  // returns void, as ASSERT_TRUE requires, and a failure there leaves this helper, not the test
  // that called it.
  void startForm() {
    start(formOf(form_), 400, 300);
    ASSERT_TRUE(embedder().requestAccessibility());
    frame();
  }
  // The client's side of the tree, put together from the updates sent; it shows a change only
  // after the frame that carries it.
  const abi::AccessibilityMirror& tree() { return embedder().accessibility(); }
  // Searches below the root and gives the first node with this name, so where two share one, the
  // earlier in reading order wins. The tests keep ids rather than these references from one frame
  // to the next.
  const MirroredNode& named(const std::string& name) {
    for (const MirroredNode* n : tree().descendants(tree().rootId())) {
      if (n->name == name) return *n;
    }
    ADD_FAILURE() << "no node named " << name;
    // Something to refer to after the failure is noted: ADD_FAILURE does not stop the test, and a
    // static outlives the call. The checks that follow then run against an empty node.
    static const MirroredNode none;
    return none;
  }
  // For changes to the plain fields of Form, which tell the tree nothing: without the mark, the
  // frame would have no reason to build the form again.
  void rebuild() {
    app().tree().root()->markNeedsBuild();
    frame();
  }

  // Belongs to the derived class, so it is destroyed before the driver in the base; the App that
  // refers to it has to be closed by then, in TearDown.
  Form form_;
};

TEST_F(AccessibilityTest, NothingIsBuiltOrSentUntilAClientAsks) {
  start(formOf(form_), 400, 300);
  // Input and a frame before anyone has asked: neither may bring the accessibility tree into
  // being.
  embedder().typeText("x");
  frame();
  EXPECT_EQ(app().accessibility(), nullptr);
  EXPECT_EQ(embedder().accessibilityUpdates(), 0);
  ASSERT_TRUE(embedder().requestAccessibility());
  // Nothing in the form has changed since the last frame, so a true here can come only from the
  // request itself.
  ASSERT_TRUE(frame()) << "asking brings a frame";
  EXPECT_EQ(embedder().accessibilityUpdates(), 1);
  EXPECT_FALSE(tree().empty());
}

TEST_F(AccessibilityTest, ControlsAreLeavesInReadingOrderWithTheirNamesAndStates) {
  startForm();
  const MirroredNode* root = tree().find(tree().rootId());
  ASSERT_NE(root, nullptr);
  // The scroll view is the root's one child; the column inside it makes no node, so the controls
  // hang directly from the page.
  ASSERT_EQ(root->children.size(), 1u);
  const MirroredNode* page = tree().find(root->children[0]);
  ASSERT_EQ(page->role, ENGINE_A11Y_ROLE_SCROLL_VIEW);
  std::vector<std::string> reading;
  for (std::uint64_t id : page->children) reading.push_back(tree().find(id)->name);
  // Seven names for eight rows: the spacer is missing, and the texts inside the check box and the
  // buttons appear once, as the names of their controls.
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
  EXPECT_TRUE(named("Envoyer").has(ENGINE_A11Y_ENABLED));
  EXPECT_FALSE(named("Annuler").has(ENGINE_A11Y_ENABLED));
  EXPECT_TRUE(named("Bas de page").has(ENGINE_A11Y_OFFSCREEN)) << "below the fold";
  EXPECT_FALSE(named("Envoyer").has(ENGINE_A11Y_OFFSCREEN));
  // The rows overflow the window: the spacer and the two fields alone take 600 + 40 + 40 = 680 of
  // its 300 pixels.
  EXPECT_GT(page->scrollMax, 0);
}

TEST_F(AccessibilityTest, BoundsAreDevicePixelsAtTheViewsScale) {
  // A scale other than 1, since at 1 logical and device pixels are the same number and a missing
  // conversion would pass.
  start(formOf(form_), 400, 300, 1.5);
  ASSERT_TRUE(embedder().requestAccessibility());
  frame();
  const MirroredNode& field = named("Nom");
  // The same field from the toolkit's own semantics, in logical pixels, to compare with what
  // crossed. Its 300 by 40 must arrive as 450 by 60.
  const SemanticsNode drawn = semantics().get("Nom", SemanticsRole::TextField);
  EXPECT_DOUBLE_EQ(field.x, drawn.rect.x * 1.5);
  EXPECT_DOUBLE_EQ(field.y, drawn.rect.y * 1.5);
  EXPECT_DOUBLE_EQ(field.width, 300 * 1.5);
  EXPECT_DOUBLE_EQ(field.height, 40 * 1.5);
}

TEST_F(AccessibilityTest, APasswordsTextIsNeverSent) {
  startForm();
  form_.secret.setText("hunter2");
  frame();
  const MirroredNode& secret = named("Mot de passe");
  EXPECT_TRUE(secret.has(ENGINE_A11Y_PASSWORD));
  EXPECT_EQ(secret.value, "");
  // The ordinary field takes the same path and its value does arrive, so the empty value above
  // comes from the field being obscured and not from an update that was missed.
  form_.name.setText("Ada");
  frame();
  EXPECT_EQ(named("Nom").value, "Ada");
}

TEST_F(AccessibilityTest, IdentitiesHoldAcrossRebuildsAndUpdatesCarryOnlyWhatChanged) {
  startForm();
  const std::uint64_t field = named("Nom").id, button = named("Envoyer").id;
  // The list grows with each update; emptied here, it holds only what the next rebuild sends.
  embedder().accessibilityChanges.clear();
  rebuild();
  EXPECT_EQ(named("Nom").id, field);
  EXPECT_EQ(named("Envoyer").id, button);
  EXPECT_TRUE(embedder().accessibilityChanges.empty()) << "a rebuild that changes nothing sends nothing";

  // Focus is given and drawn before the list is emptied, so that the focus change is not counted
  // among the effects of the keystroke.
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
  form_.extraLine = true;
  rebuild();
  ASSERT_EQ(embedder().accessibilityChanges.size(), 1u);
  const abi::MirrorChanges& added = embedder().accessibilityChanges[0];
  // Adding a line may touch other nodes too, so the loop does not fix the number of changes. It
  // looks for the two that must be there: a parent with a new list of children, and the line
  // itself.
  bool pageChildrenChanged = false, lineAdded = false;
  for (const auto& c : added.changed) {
    pageChildrenChanged |= c.childrenChanged;
    // The lookup runs only for added nodes, because find() gives null for an id that has left the
    // tree.
    lineAdded |= c.added && tree().find(c.id)->name == "Envoyé.";
  }
  EXPECT_TRUE(pageChildrenChanged);
  EXPECT_TRUE(lineAdded);

  const std::uint64_t line = named("Envoyé.").id;
  form_.extraLine = false;
  rebuild();
  EXPECT_EQ(tree().find(line), nullptr);
  EXPECT_FALSE(embedder().accessibilityAction(line, ENGINE_A11Y_ACTION_FOCUS)) << "gone";
  form_.extraLine = true;
  rebuild();
  // Same text in the same place, yet a new id: a client that still holds the old one must not
  // reach a different node through it.
  EXPECT_NE(named("Envoyé.").id, line) << "an identity is never given again";
}

TEST_F(AccessibilityTest, ActionsDoWhatAPersonWould) {
  startForm();
  ASSERT_TRUE(embedder().accessibilityAction(named("Envoyer").id, ENGINE_A11Y_ACTION_INVOKE));
  // The handler has run by the time the action returns; no frame is needed to see it here.
  EXPECT_EQ(form_.sent, 1);
  EXPECT_FALSE(embedder().accessibilityAction(named("Annuler").id, ENGINE_A11Y_ACTION_INVOKE)) << "disabled";

  ASSERT_TRUE(embedder().accessibilityAction(named("J’accepte").id, ENGINE_A11Y_ACTION_INVOKE));
  // The handler only flipped a bool in the form, so the check mark needs a new build to show. The
  // text set below goes through a controller, and a plain frame is enough.
  rebuild();
  EXPECT_TRUE(named("J’accepte").has(ENGINE_A11Y_CHECKED));

  ASSERT_TRUE(embedder().accessibilityAction(named("Nom").id, ENGINE_A11Y_ACTION_SET_TEXT, "Grace Hopper"));
  frame();
  EXPECT_EQ(form_.name.text(), "Grace Hopper");
  EXPECT_EQ(named("Nom").value, "Grace Hopper");
  // A button has no text to set; the action answers false instead of being quietly accepted.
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
  // Back to the top, so that the step below is measured from 0.
  ASSERT_TRUE(embedder().accessibilityAction(pageId, ENGINE_A11Y_ACTION_SCROLL_TO, nullptr, 0));
  frame();
  // A step is the scroller's own: an arrow key's line, whatever the reader thinks a line is.
  ASSERT_TRUE(
      embedder().accessibilityAction(pageId, ENGINE_A11Y_ACTION_SCROLL_STEP, nullptr, ENGINE_SCROLL_SMALL_INCREMENT));
  frame();
  // Offsets cross in device pixels like the bounds, so the logical length of a line is multiplied
  // by the scale.
  EXPECT_DOUBLE_EQ(tree().find(pageId)->scrollOffset, ScrollbarMetrics::kLinePixels * embedder().scale());
  EXPECT_FALSE(embedder().accessibilityAction(pageId, ENGINE_A11Y_ACTION_SCROLL_STEP, nullptr, 3)) << "no such step";
  EXPECT_FALSE(embedder().accessibilityAction(named("Envoyer").id, ENGINE_A11Y_ACTION_SCROLL_STEP, nullptr,
                                              ENGINE_SCROLL_SMALL_INCREMENT))
      << "not a scroller";
  ASSERT_TRUE(
      embedder().accessibilityAction(pageId, ENGINE_A11Y_ACTION_SCROLL_STEP, nullptr, ENGINE_SCROLL_SMALL_DECREMENT));
  frame();
  EXPECT_DOUBLE_EQ(tree().find(pageId)->scrollOffset, 0);

  // The id can be taken while the text is out of view, since nodes below the fold stay in the tree
  // and are only marked offscreen.
  const std::uint64_t bottom = named("Bas de page").id;
  ASSERT_TRUE(embedder().accessibilityAction(bottom, ENGINE_A11Y_ACTION_SCROLL_INTO_VIEW));
  frame();
  EXPECT_FALSE(tree().find(bottom)->has(ENGINE_A11Y_OFFSCREEN));
  // The scroller is the parent of the text, and its offset must have moved from the 0 checked
  // above: the text came into view by scrolling.
  EXPECT_GT(tree().find(tree().find(bottom)->parent)->scrollOffset, 0);
}

// A field's text crosses as the field shows it, in code points: the caret and the selection
// as the keys leave them, a stop for the caret before each character, and a password as bullets.
TEST_F(AccessibilityTest, AFieldsTextSelectionAndCaretCrossAsTheFieldShowsThem) {
  startForm();
  ASSERT_TRUE(embedder().accessibilityAction(named("Nom").id, ENGINE_A11Y_ACTION_FOCUS));
  frame();
  // Five characters in six bytes, "é" taking two, so that a count of bytes and a count of code
  // points give different answers.
  embedder().typeText("Zoé b");
  press(keys::Left);
  press(keys::Left);
  frame();
  const MirroredNode& field = named("Nom");
  ASSERT_TRUE(field.hasText);
  EXPECT_EQ(field.text, "Zoé b");
  // Two steps left from the end at 5 leave the caret after "é": 3 in code points, where bytes
  // would give 4.
  EXPECT_EQ(field.selectionCaret, 3);
  EXPECT_EQ(field.selectionAnchor, 3);
  ASSERT_EQ(field.textStops.size(), 6u) << "one stop more than characters";
  EXPECT_DOUBLE_EQ(field.textStops[0], field.x) << "the text starts at the field's left";
  for (std::size_t i = 1; i < field.textStops.size(); ++i) EXPECT_GT(field.textStops[i], field.textStops[i - 1]);
  EXPECT_DOUBLE_EQ(field.lineY, field.y);
  EXPECT_DOUBLE_EQ(field.lineHeight, field.height);

  embedder().accessibilityChanges.clear();
  press(keys::Left, ENGINE_MOD_SHIFT);
  frame();
  // Shift moves the caret and leaves the anchor, so the selection from 3 back to 2 covers just the
  // "é".
  EXPECT_EQ(named("Nom").selectionAnchor, 3);
  EXPECT_EQ(named("Nom").selectionCaret, 2);
  ASSERT_EQ(embedder().accessibilityChanges.size(), 1u);
  const abi::MirroredChange& moved = embedder().accessibilityChanges[0].changed.at(0);
  EXPECT_TRUE(moved.selectionChanged);
  EXPECT_FALSE(moved.textChanged) << "a selection is not an edit";

  embedder().accessibilityChanges.clear();
  // Replaces the selected "é", giving "Zox b": text, value and selection change in one update.
  embedder().typeText("x");
  frame();
  const abi::MirroredChange& typed = embedder().accessibilityChanges.at(0).changed.at(0);
  EXPECT_TRUE(typed.textChanged && typed.valueChanged && typed.selectionChanged);
  EXPECT_EQ(typed.valueBefore, "Zoé b");

  // "Zox b": code points 1 to 4 are bytes 1 to 4; with "é" back, byte 5.
  form_.name.setText("Zoé b");
  frame();
  ASSERT_TRUE(embedder().accessibilityAction(named("Nom").id, ENGINE_A11Y_ACTION_SELECT_TEXT, "1 4"));
  frame();
  EXPECT_EQ(form_.name.selection(), (TextSelection{1, 5}));
  // The second number of "1 4" is the caret's end, told back in the client's code points although
  // the controller keeps byte 5.
  EXPECT_EQ(named("Nom").selectionCaret, 4);
  // Not a pair of numbers, so it is refused.
  EXPECT_FALSE(embedder().accessibilityAction(named("Nom").id, ENGINE_A11Y_ACTION_SELECT_TEXT, "un"));

  form_.secret.setText("hünter2");
  frame();
  const MirroredNode& secret = named("Mot de passe");
  // Seven bullets for seven characters, though "ü" makes the text eight bytes long. The value
  // stays empty even so, and the caret has 7 + 1 = 8 stops.
  EXPECT_EQ(secret.text, "•••••••");
  EXPECT_EQ(secret.value, "");
  EXPECT_EQ(secret.textStops.size(), 8u);
}

// What a screen reader navigates by: headings, named groups, lists that count their items, a
// text that describes a field, and identities a script can find again in every run.
TEST_F(AccessibilityTest, StructureTellsHeadingsGroupsListsDescriptionsAndStableIds) {
  auto item = [](const char* label) { return ui::semantics({.role = SemanticsRole::ListItem}, text(label)); };
  start(
      column({ui::semantics({.role = SemanticsRole::Text, .headingLevel = 1}, text("Titre")),
              ui::semantics(
                  {.role = SemanticsRole::Group, .label = "Panneau"},
                  column({ui::semantics({.role = SemanticsRole::Text, .headingLevel = 2}, text("Panneau")),
                          sizedBox(200, 30, editableText(form_.name, {.semanticLabel = "Code", .describedBy = "aide"})),
                          ui::semantics({.role = SemanticsRole::Text, .identifier = "aide"}, text("Six chiffres.")),
                          ui::semantics({.role = SemanticsRole::List},
                                        column({item("Un"), text("entre deux"), item("Deux"), item("Trois")})),
                          ui::semantics({.role = SemanticsRole::Button}, text("OK")),
                          ui::semantics({.role = SemanticsRole::Button}, text("OK"))}))}),
      400, 400);
  ASSERT_TRUE(embedder().requestAccessibility());
  frame();
  EXPECT_EQ(named("Titre").headingLevel, 1);
  EXPECT_EQ(named("Un").headingLevel, 0);
  // The group and the heading inside it are both named "Panneau"; named() meets the group first,
  // and the role check confirms it.
  const MirroredNode& group = named("Panneau");
  EXPECT_EQ(group.role, ENGINE_A11Y_ROLE_GROUP);
  ASSERT_FALSE(group.children.empty());
  EXPECT_EQ(tree().find(group.children[0])->headingLevel, 2) << "the panel's title heads it";

  struct Place {
    const char* name;
    int position;
  };
  for (const Place& p : {Place{"Un", 1}, Place{"Deux", 2}, Place{"Trois", 3}}) {
    EXPECT_EQ(named(p.name).positionInSet, p.position) << p.name;
    // The list has four children, but the plain text is not counted among the items, so "Deux" is
    // 2 of 3 although it stands third.
    EXPECT_EQ(named(p.name).sizeOfSet, 3) << p.name << ": the text between items is not one";
    EXPECT_EQ(tree().find(named(p.name).parent)->role, ENGINE_A11Y_ROLE_LIST);
  }
  EXPECT_EQ(named("entre deux").positionInSet, 0);

  // The field names its description by the identifier "aide"; what the client gets is the id of
  // the node that carries it.
  EXPECT_EQ(named("Code").describedBy, named("Six chiffres.").id);
  // Without an identifier, the automation id is made from the role and the name; one that was
  // given, as "aide" below, is used as it stands.
  EXPECT_EQ(named("Code").automationId, "field:Code");
  EXPECT_EQ(named("Six chiffres.").automationId, "aide");
  EXPECT_EQ(named("Un").automationId, "listitem:Un");
  std::vector<std::string> buttons;
  for (const MirroredNode* n : tree().descendants(tree().rootId())) {
    if (n->role == ENGINE_A11Y_ROLE_BUTTON) buttons.push_back(n->automationId);
  }
  EXPECT_EQ(buttons, (std::vector<std::string>{"button:OK", "button:OK#2"})) << "unique, in reading order";
}

// Many nodes changed by one rebuild reach the embedder in reading order, whatever their
// identities hash to; announcements follow in the order they were made, once each.
TEST_F(AccessibilityTest, ChangesOfOneFrameComeInReadingOrderAndAnnouncementsOnce) {
  // Each line contains this number, so raising it changes all 40 texts at the next build: "7/0"
  // becomes "7/1".
  int round = 0;
  start(builder([&round](BuildPlace&) {
          Children lines;
          for (int i = 0; i < 40; ++i) lines.push_back(text(std::to_string(i) + "/" + std::to_string(round)));
          return column(std::move(lines));
        }),
        400, 2000);
  app().tree().services().announce("avant que quiconque écoute");
  ASSERT_TRUE(embedder().requestAccessibility());
  frame();
  EXPECT_TRUE(embedder().accessibilityChanges.back().announcements.empty()) << "nobody listened then";

  // A copy, taken before the next frame updates the mirror, to hold the later order of changes
  // against.
  std::vector<std::uint64_t> reading = tree().find(tree().rootId())->children;
  ASSERT_EQ(reading.size(), 40u);
  embedder().accessibilityChanges.clear();
  round = 1;
  app().tree().root()->markNeedsBuild();
  // Made between two frames; both wait for the next one and go out with its update.
  app().tree().services().announce("premier");
  app().tree().services().announce("second");
  frame();
  ASSERT_EQ(embedder().accessibilityChanges.size(), 1u);
  std::vector<std::uint64_t> told;
  for (const abi::MirroredChange& c : embedder().accessibilityChanges[0].changed) told.push_back(c.id);
  // Equal ids in equal order: the changes come in reading order, and the nodes kept their
  // identities although their texts changed.
  EXPECT_EQ(told, reading);
  EXPECT_EQ(embedder().accessibilityChanges[0].announcements, (std::vector<std::string>{"premier", "second"}));

  embedder().accessibilityChanges.clear();
  // The texts change once more so that an update is sent at all; without one there would be no
  // announcements list to find empty.
  round = 2;
  app().tree().root()->markNeedsBuild();
  frame();
  ASSERT_EQ(embedder().accessibilityChanges.size(), 1u);
  EXPECT_TRUE(embedder().accessibilityChanges[0].announcements.empty()) << "said once";
}

}  // namespace
}  // namespace engine::ui
