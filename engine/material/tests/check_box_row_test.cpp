// The check-box row toggles as one control: from its box, from anywhere on the row, from Space
// (and Enter) while it has focus; it has two states only, and its owner's value is what shows.
#include <material/components/check_box.h>
#include <material/components/check_box_row.h>
#include "material_fixture.h"

#include <ui/core/stateful_component.h>
#include <ui/layout/align.h>
#include <ui/layout/flex.h>
#include <ui/layout/padding.h>

#include <vector>

namespace engine::material {
namespace {

using testing::MaterialFixture;
using ui::SemanticsRole;

// Mounts a small stateful parent around the control, drives it with the fixture's pointer and key
// helpers, and reads the outcome from two sides: the semantics tree and a list of reported values.
// A change runs from the callback into the list, then through setState into a rebuild with the new
// value, so a correct checked() shows the whole circle worked. The title is both the visible text
// and the key for finding nodes, so the control and the lookups must share this constant.
const char* const kTitle = "Je confirme que cet appareil est autorisé pour ce projet.";

// Keeps the value, as a screen's state would, and records what the row asked for.
class Owner final : public ui::StatefulComponent {
 public:
  // The vector is borrowed and dereferenced without a null check on each change, so it must
  // outlive the mounted component; the tests pass a fixture member.
  Owner(bool row, std::vector<bool>* heard) : row(row), heard(heard) {}
  std::unique_ptr<ui::StateBase> createState() const override;
  const bool row;
  std::vector<bool>* heard;
};

class OwnerState final : public ui::State<Owner> {
 public:
  ui::ComponentRef build(ui::BuildPlace&) override {
    auto onChanged = [this](bool v) {
      component().heard->push_back(v);
      setState([&] { value_ = v; });
    };
    // Both variants carry kTitle, as title or as label, so the same node lookup serves the row and
    // the lone box.
    ui::ComponentRef control = component().row
                                   ? checkBoxRow({.value = value_,
                                                  .onChanged = onChanged,
                                                  .title = kTitle,
                                                  .subtitle = "Les contrôles sont locaux, bornés et en lecture seule.",
                                                  .density = ListDensity::Dense,
                                                  .padding = {}})
                                   : checkBox({.value = value_, .onChanged = onChanged, .label = kTitle});
    return ui::align(ui::Alignment::topLeft(), ui::padding(ui::EdgeInsets::all(10), control));
  }

 private:
  bool value_ = false;
};

std::unique_ptr<ui::StateBase> Owner::createState() const { return std::make_unique<OwnerState>(); }

class CheckBoxRowTest : public MaterialFixture {
 protected:
  std::vector<bool> heard_;
  // Stays optional on purpose: an empty optional equals neither true nor false, so a node that
  // reports no checked state fails both kinds of expectation.
  std::optional<bool> checked() { return node(kTitle, SemanticsRole::CheckBox).checked; }
};

TEST_F(CheckBoxRowTest, TogglesFromTheBoxTheRowAndTheKeyboard) {
  const struct {
    const char* name;
    std::function<void(CheckBoxRowTest&)> act;
  } ways[] = {
      {"a tap on the box",
       [](CheckBoxRowTest& t) {
         // The box sits centred in the leading square at the row's left edge (no padding here).
         const ui::Rect row = t.node(kTitle, SemanticsRole::CheckBox).rect;
         t.tapAt({row.x + CheckBoxRow::kLeadingSize / 2, row.y + row.height / 2});
       }},
      {"a tap on the subtitle",
       [](CheckBoxRowTest& t) { t.tap("Les contrôles sont locaux, bornés et en lecture seule."); }},
      {"a tap at the row's far right, past the text",
       [](CheckBoxRowTest& t) {
         const ui::Rect row = t.node(kTitle, SemanticsRole::CheckBox).rect;
         t.tapAt({row.right() - 2, row.y + row.height / 2});
       }},
      {"Space after Tab", [](CheckBoxRowTest& t) { t.press(ui::keys::Space); }},
      {"Enter after Tab", [](CheckBoxRowTest& t) { t.press(ui::keys::Enter); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    // The list is shared by all the ways; without this, the second way would compare four entries
    // with the expected two.
    heard_.clear();
    start(ui::make<Owner>(true, &heard_), 600, 120);
    // The keyboard ways only press their key, so focus has to be on the row beforehand.
    press(ui::keys::Tab);
    ASSERT_EQ(focusedLabel(), kTitle) << "the row is one stop in Tab order";
    EXPECT_EQ(checked(), false);
    way.act(*this);
    EXPECT_EQ(checked(), true);
    way.act(*this);
    EXPECT_EQ(checked(), false);
    EXPECT_EQ(heard_, (std::vector<bool>{true, false})) << "one change per action, never a third state";
  }
}

TEST_F(CheckBoxRowTest, RowIsOneControlInSemanticsAndTabOrder) {
  start(ui::make<Owner>(true, &heard_), 600, 120);
  // A box exposed separately inside the row would make this count 2.
  EXPECT_EQ(semantics().withRole(SemanticsRole::CheckBox).size(), 1u);
  press(ui::keys::Tab);
  press(ui::keys::Tab);
  EXPECT_EQ(focusedLabel(), kTitle) << "Tab wraps back to the only stop";
}

TEST_F(CheckBoxRowTest, LoneCheckBoxTogglesFromATapAndSpace) {
  start(ui::make<Owner>(false, &heard_), 200, 100);
  tap(kTitle, SemanticsRole::CheckBox);
  EXPECT_EQ(checked(), true);
  // No Tab comes first: the key reaches the box only if the tap above also gave it focus.
  press(ui::keys::Space);
  EXPECT_EQ(checked(), false);
  EXPECT_EQ(heard_, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace engine::material
