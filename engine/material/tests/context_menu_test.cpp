// The context menu of a text field, as a person uses it: opened by a right click, Shift+F10 or
// the menu key, its six commands enabled only when they can act, the keyboard and the pointer
// inside it, and the window's edges around it. Also: a click on the field's floating label
// puts the focus in the field.
#include <material/components/menu_host.h>
#include <material/components/text_field.h>
#include "material_fixture.h"

#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/padding.h>

#include <array>
#include <chrono>

namespace engine::material {
namespace {

using namespace std::chrono_literals;
using testing::MaterialFixture;
using ui::SemanticsRole;

// Drives a real text field through the embedder's pointer, keys and clipboard, then checks the
// menu through its semantics nodes and its effects through the text controller. The controller is
// a fixture member that the field edits, so text, selection and undo can be observed from outside
// the component tree. Each test sets the text, mounts the field, and only then gives input, since
// the clipboard and the focus belong to the running application. Menu geometry and enabled flags
// are read from the item nodes, so those helpers need an open menu.
constexpr std::uint32_t kCtrl = ENGINE_MOD_CONTROL, kShift = ENGINE_MOD_SHIFT;
// The order is relied on: enabled flags are compared by index, and the first and last entries mark
// the menu's vertical extent.
constexpr std::array<const char*, 6> kItems{"Annuler", "Couper", "Copier", "Coller", "Supprimer", "Tout sélectionner"};
constexpr int kWidth = 500, kHeight = 400;

class ContextMenuTest : public MaterialFixture {
 protected:
  ui::TextEditingController controller_;

  void startField(TextFieldOptions options, ui::Alignment where = ui::Alignment::topLeft()) {
    start(
        ui::align(where, ui::padding(ui::EdgeInsets::all(20), ui::sizedBox(300, {}, textField(controller_, options)))),
        kWidth, kHeight);
  }
  ui::SemanticsNode field(const char* label) { return node(label, SemanticsRole::TextField); }
  void rightClick(ui::Point at) {
    embedder().pointerDown(at.x, at.y, 2);
    embedder().pointerUp(at.x, at.y, 2);
    frame();
  }
  // One item stands for the whole menu; it counts as open even when that item is disabled.
  bool menuOpen() { return semantics().find("Tout sélectionner", SemanticsRole::MenuItem) != nullptr; }
  std::array<bool, 6> enabledItems() {
    std::array<bool, 6> enabled{};
    for (std::size_t i = 0; i < kItems.size(); ++i) enabled[i] = node(kItems[i], SemanticsRole::MenuItem).enabled;
    return enabled;
  }
  // Rebuilds the menu's box from its outer items, adding the padding above and below. With a first
  // item at y 100, a last one ending at 340 and padding P, the box starts at 100 - P and is 240 +
  // 2P high, so it ends at 340 + P.
  ui::Rect menuRect() {
    const ui::Rect first = node(kItems.front(), SemanticsRole::MenuItem).rect;
    const ui::Rect last = node(kItems.back(), SemanticsRole::MenuItem).rect;
    return {first.x, first.y - MenuHost::kVerticalPadding, first.width,
            last.bottom() - first.y + 2 * MenuHost::kVerticalPadding};
  }
};

TEST_F(ContextMenuTest, ItemsAreEnabledOnlyWhenTheyCanAct) {
  // The rows vary the conditions separately: Annuler needs an edit, Couper and Copier a selection
  // in a field that is not obscured, Coller a non-empty clipboard, Supprimer a selection, and Tout
  // sélectionner something still unselected.
  const struct Case {
    const char* name;
    bool obscured;
    bool selectAll;  // before opening the menu
    bool typed;      // something to undo
    const char* clipboard;
    std::array<bool, 6> enabled;  // Annuler, Couper, Copier, Coller, Supprimer, Tout sélectionner
  } cases[] = {
      {"plain, caret only, clipboard full", false, false, false, "x", {false, false, false, true, false, true}},
      {"plain, all selected, clipboard empty", false, true, false, "", {false, true, true, false, true, false}},
      {"plain, after typing, all selected", false, true, true, "x", {true, true, true, true, true, false}},
      {"obscured, all selected: no cut nor copy", true, true, false, "x", {false, false, false, true, true, false}},
      {"obscured, caret only, clipboard empty", true, false, true, "", {true, false, false, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The controller is reused, yet the fourth case expects Annuler disabled after the third one
    // typed: setting the text and mounting again must leave no undo step behind.
    controller_.setText("mot de passe");
    startField({.label = "Champ", .obscured = c.obscured});
    embedder().clipboard = c.clipboard;
    tap("Champ", SemanticsRole::TextField);
    // Typing comes before Ctrl+A; in the other order the "!" would replace the selected text and
    // leave only a caret.
    if (c.typed) {
      embedder().typeText("!");
      frame();
    }
    if (c.selectAll) press(ui::keys::A, kCtrl);
    // Taken after all the edits and before the menu opens, so the later comparison sees only what
    // opening it changed.
    const ui::TextSelection selection = controller_.selection();
    press(ui::keys::F10, kShift);
    ASSERT_TRUE(menuOpen());
    EXPECT_EQ(enabledItems(), c.enabled);
    EXPECT_EQ(controller_.selection(), selection) << "the field keeps its selection while the menu is open";
    press(ui::keys::Escape);
    EXPECT_FALSE(menuOpen());
    EXPECT_TRUE(field("Champ").focused) << "the focus goes back to the field";
  }
}

TEST_F(ContextMenuTest, RightClickOpensAtThePointerAndItemsActOnTheField) {
  controller_.setText("https://tarvik.example");
  startField({.label = "URL Tarvik", .prefixIcon = "link"});
  embedder().clipboard = "avant";
  const ui::Rect box = field("URL Tarvik").rect;
  const ui::Point at{box.x + 100, box.y + box.height / 2};
  rightClick(at);
  ASSERT_TRUE(menuOpen());
  // The first item starts lower than the pointer by the vertical padding; menuRect() adds that
  // back, so the menu's own corner is compared.
  EXPECT_NEAR(menuRect().x, at.x, 0.5);
  EXPECT_NEAR(menuRect().y, at.y, 0.5);

  tap("Tout sélectionner", SemanticsRole::MenuItem);
  EXPECT_FALSE(menuOpen()) << "choosing closes the menu";
  EXPECT_EQ(controller_.selection(), (ui::TextSelection{0, 22}));
  rightClick(at);
  EXPECT_EQ(controller_.selection(), (ui::TextSelection{0, 22})) << "a right click inside the selection keeps it";
  tap("Couper", SemanticsRole::MenuItem);
  EXPECT_EQ(controller_.text(), "");
  EXPECT_EQ(embedder().clipboard, "https://tarvik.example");
  EXPECT_TRUE(field("URL Tarvik").focused);

  // The shortcut works without another tap because the focus has returned to the field; the cut
  // must come back as one undo step.
  press(ui::keys::Z, kCtrl);
  EXPECT_EQ(controller_.text(), "https://tarvik.example");

  // After that undo there is nothing left to undo: "Annuler" does nothing and the menu stays.
  rightClick(at);
  ASSERT_FALSE(node("Annuler", SemanticsRole::MenuItem).enabled);
  tap("Annuler", SemanticsRole::MenuItem);
  EXPECT_TRUE(menuOpen());
  // A click outside closes the menu and goes no further.
  embedder().click(kWidth - 5, kHeight - 5);
  frame();
  EXPECT_FALSE(menuOpen());
  EXPECT_EQ(controller_.text(), "https://tarvik.example");
  EXPECT_TRUE(field("URL Tarvik").focused);
}

TEST_F(ContextMenuTest, TheKeyboardOpensItAtTheCaretAndMovesAmongEnabledItems) {
  controller_.setText("abc");
  startField({.label = "Champ"});
  // With only a caret and no edit yet, a full clipboard makes Coller the first enabled item; with
  // an empty one it would be Tout sélectionner.
  embedder().clipboard = "avant";
  tap("Champ", SemanticsRole::TextField);
  press(ui::keys::End);
  press(ui::keys::ContextMenu);
  ASSERT_TRUE(menuOpen());
  EXPECT_LT(std::abs(menuRect().y - field("Champ").rect.bottom()), field("Champ").rect.height)
      << "under the caret, not at the pointer";
  press(ui::keys::Enter);  // the first enabled item: Coller
  EXPECT_EQ(controller_.text(), "abcavant");
  EXPECT_FALSE(menuOpen());

  // The paste left an undo step and no selection, so Annuler is now enabled and comes first, while
  // Couper and Copier stay disabled.
  press(ui::keys::F10, kShift);
  press(ui::keys::Down);     // from Annuler, past the disabled items, to Coller
  press(ui::keys::Down);     // Tout sélectionner
  embedder().typeText("x");  // typing goes nowhere while the menu is open
  frame();
  press(ui::keys::Enter);
  EXPECT_EQ(controller_.text(), "abcavant");
  // 3 characters of "abc" plus 5 of "avant" give 8; an "x" that got through would have changed
  // both text and range.
  EXPECT_EQ(controller_.selection(), (ui::TextSelection{0, 8}));
  EXPECT_TRUE(field("Champ").focused);
}

TEST_F(ContextMenuTest, TheMenuNeverLeavesTheWindow) {
  controller_.setText("texte");
  startField({.label = "Champ"}, ui::Alignment::bottomRight());
  const ui::Rect box = field("Champ").rect;
  // The padding puts the field's corner near (480, 380), so little more than 20 units remain to
  // the right and below, too few for six items.
  rightClick({box.right() - 2, box.bottom() - 2});
  ASSERT_TRUE(menuOpen());
  const ui::Rect menu = menuRect();
  EXPECT_GE(menu.x, 0);
  EXPECT_GE(menu.y, 0);
  EXPECT_LE(menu.right(), kWidth);
  EXPECT_LE(menu.bottom(), kHeight);
  // The bounds above would also accept a menu merely slid up to the window's edge, near 400;
  // ending above the field's bottom shows that it opened upwards.
  EXPECT_LT(menu.bottom(), box.bottom()) << "opened above the point, for want of room below";
}

TEST_F(ContextMenuTest, AClickOnTheFloatingLabelFocusesTheField) {
  controller_.setText("https://tarvik.example");
  startField({.label = "URL Tarvik", .prefixIcon = "link"});
  const ui::Rect box = field("URL Tarvik").rect;
  // The label and the field share one name, so the role tells their nodes apart.
  const ui::Rect label = node("URL Tarvik", SemanticsRole::Text).rect;
  ASSERT_LT(label.y, box.y) << "the label floats across the top edge";
  // One point on the part of the label above the field's box, one in the box's corner, one at its
  // leading end.
  for (const ui::Point at : {ui::Point{label.x + 4, label.y + 1}, ui::Point{box.x + 2, box.y + 2},
                             ui::Point{box.x + 20, box.y + box.height / 2}}) {
    // Without clearing, the second and third points would pass on the focus won by the first.
    app().tree().focus().clear();  // away first
    frame();
    ASSERT_FALSE(field("URL Tarvik").focused);
    tapAt(at);
    EXPECT_TRUE(field("URL Tarvik").focused) << at.x << "," << at.y;
  }
}

}  // namespace
}  // namespace engine::material
