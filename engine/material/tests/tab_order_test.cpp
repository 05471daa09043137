// Tab and Shift+Tab across a form: text fields, the check-box row and buttons in reading order,
// disabled buttons skipped, wrapping at both ends; and the focused control answers its keys.
#include <material/components/button.h>
#include <material/components/check_box_row.h>
#include <material/components/text_field.h>
#include "material_fixture.h"

#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/flex.h>
#include <ui/layout/padding.h>

namespace engine::material {
namespace {

using testing::MaterialFixture;

class TabOrderTest : public MaterialFixture {
 protected:
  // The form's callbacks write here, so a test reads what a key did from these fields instead of
  // from the screen.
  ui::TextEditingController url_, token_;
  bool ticked_ = false;
  int syncs_ = 0, runs_ = 0;

  // Tab stops in the order built: URL, Token, Allowed, Sync, Run. The row receives ticked_ by
  // value, false at this point, and its callback changes only the field without rebuilding the
  // form.
  void startForm() {
    start(ui::align(
              ui::Alignment::topLeft(),
              ui::padding(
                  ui::EdgeInsets::all(16),
                  ui::sizedBox(
                      400, {},
                      ui::column(
                          {textField(url_, {.label = "URL"}), textField(token_, {.label = "Token", .obscured = true}),
                           checkBoxRow(
                               {.value = ticked_, .onChanged = [this](bool v) { ticked_ = v; }, .title = "Allowed"}),
                           filledButton({.label = "Checks"}),  // disabled: no action
                           ui::row({expanded(outlinedButton({.label = "Sync", .onPressed = [this] { ++syncs_; }})),
                                    expanded(filledButton({.label = "Run", .onPressed = [this] { ++runs_; }}))},
                                   {.gap = 8})},
                          {.cross = ui::CrossAxisAlignment::Stretch, .gap = 12})))),
          480, 420);
  }
};

TEST_F(TabOrderTest, WalksFieldsRowAndEnabledButtonsInReadingOrder) {
  startForm();
  // Each step starts from the focus the previous one left, so the order matters. Five Tabs reach
  // Run, the sixth wraps to URL, and the first Shift+Tab wraps back to Run. Allowed and Sync being
  // neighbours in both directions shows that the disabled Checks is passed over.
  const struct {
    std::uint32_t modifiers;
    const char* expected;
  } steps[] = {{0, "URL"},
               {0, "Token"},
               {0, "Allowed"},
               {0, "Sync"},
               {0, "Run"},
               {0, "URL"},
               {ENGINE_MOD_SHIFT, "Run"},
               {ENGINE_MOD_SHIFT, "Sync"},
               {ENGINE_MOD_SHIFT, "Allowed"}};
  for (const auto& step : steps) {
    press(ui::keys::Tab, step.modifiers);
    EXPECT_EQ(focusedLabel(), step.expected);
  }
}

TEST_F(TabOrderTest, FocusedControlTakesItsKeys) {
  startForm();
  // Nothing has been focused yet, so the first Tab enters the form at URL.
  press(ui::keys::Tab);
  embedder().typeText("https://x");
  press(ui::keys::Tab);
  embedder().typeText("tok");
  press(ui::keys::Tab);
  press(ui::keys::Space);
  press(ui::keys::Tab);
  // Sync is pressed with Enter and Run with Space, so both keys are covered; the counts of exactly
  // 1 would also expose a key that fires twice or reaches the other button.
  press(ui::keys::Enter);
  press(ui::keys::Tab);
  press(ui::keys::Space);
  EXPECT_EQ(url_.text(), "https://x");
  EXPECT_EQ(token_.text(), "tok");
  EXPECT_TRUE(ticked_);
  EXPECT_EQ(syncs_, 1);
  EXPECT_EQ(runs_, 1);
}

}  // namespace
}  // namespace engine::material
