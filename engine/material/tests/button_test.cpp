// Filled and outlined buttons through semantics and pixels: a button without an action ignores
// taps and keys and is skipped by Tab; an enabled one is pressed by a tap, Enter and Space; and
// each state paints the container colour that Material's state layers give it.
#include <material/components/button.h>
#include <material/components/page.h>
#include <material/theme/state_layer.h>
#include "material_fixture.h"

#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/flex.h>
#include <ui/layout/padding.h>

namespace engine::material {
namespace {

using testing::hex;
using testing::MaterialFixture;
using ui::SemanticsRole;

// The behaviour tests run once for each of these, with a trace naming the variant that failed.
constexpr ButtonVariant kVariants[] = {ButtonVariant::Filled, ButtonVariant::Outlined};

class ButtonTest : public MaterialFixture {
 protected:
  // Counts presses of both buttons together, so a count of 0 shows that neither one ran. Tests
  // that loop over the variants reset it at each turn.
  int presses_ = 0;

  // The second button always has an action, which gives Tab a place to land when the first is
  // disabled. The first is disabled simply by leaving its callback unset.
  ui::ComponentRef buttons(ButtonVariant variant, bool firstEnabled) {
    auto count = [this] { ++presses_; };
    ButtonOptions first{.label = "First", .icon = "radar"};
    if (firstEnabled) first.onPressed = count;
    return ui::align(
        ui::Alignment::topLeft(),
        ui::padding(ui::EdgeInsets::all(16),
                    ui::column({ui::make<Button>(variant, first),
                                ui::make<Button>(variant, ButtonOptions{.label = "Second", .onPressed = count})},
                               {.gap = 16})));
  }
};

TEST_F(ButtonTest, WithoutAnActionIgnoresTapsAndKeysAndTabSkipsIt) {
  for (ButtonVariant variant : kVariants) {
    SCOPED_TRACE(variant == ButtonVariant::Filled ? "filled" : "outlined");
    presses_ = 0;
    start(buttons(variant, false));
    EXPECT_FALSE(node("First", SemanticsRole::Button).enabled);

    tap("First", SemanticsRole::Button);
    EXPECT_EQ(embedder().cursor, ENGINE_CURSOR_ARROW) << "no hand over a disabled button";
    // The keys follow a tap on the disabled button, so they would raise the count if that tap had
    // given focus to either button.
    press(ui::keys::Enter);
    press(ui::keys::Space);
    EXPECT_EQ(presses_, 0);

    press(ui::keys::Tab);
    EXPECT_EQ(focusedLabel(), "Second") << "Tab passes over the disabled button";
    // With the first button out of the Tab order the second is the only stop, so another Tab must
    // leave the focus there.
    press(ui::keys::Tab);
    EXPECT_EQ(focusedLabel(), "Second");
    EXPECT_EQ(presses_, 0);
  }
}

TEST_F(ButtonTest, PressedByATapEnterAndSpace) {
  for (ButtonVariant variant : kVariants) {
    SCOPED_TRACE(variant == ButtonVariant::Filled ? "filled" : "outlined");
    presses_ = 0;
    start(buttons(variant, true));
    EXPECT_TRUE(node("First", SemanticsRole::Button).enabled);
    tap("First", SemanticsRole::Button);
    EXPECT_EQ(presses_, 1);
    EXPECT_EQ(embedder().cursor, ENGINE_CURSOR_HAND);
    // No Tab comes before these keys, so they count only if the tap moved the focus: 1 press from
    // the tap, then Enter and Space make 3.
    press(ui::keys::Enter);
    press(ui::keys::Space);
    EXPECT_EQ(presses_, 3) << "the tap left the focus on the button";
  }
}

TEST_F(ButtonTest, FullWidthTakesThePlaceAndContentWidthDoesNot) {
  // Both buttons get the same 300 of room, so the width option alone explains the difference: one
  // must fill it all, the other stay under half. The box sets no height, so the height checked is
  // the button's own.
  start(ui::align(ui::Alignment::topLeft(),
                  ui::padding(ui::EdgeInsets::all(10),
                              ui::sizedBox(300, {},
                                           ui::column({filledButton({.label = "Wide", .width = ButtonWidth::Full}),
                                                       filledButton({.label = "Narrow"})})))));
  EXPECT_EQ(node("Wide", SemanticsRole::Button).rect.width, 300);
  EXPECT_LT(node("Narrow", SemanticsRole::Button).rect.width, 150);
  EXPECT_EQ(node("Wide", SemanticsRole::Button).rect.height, Button::kHeight);
}

// The container's colour at a point inside the button but away from its label, per state, on
// the page background.
TEST_F(ButtonTest, StatesPaintTheirStateLayer) {
  const Theme t = testing::testTheme();
  const ColorScheme& c = t.colors;
  const gfx::Color pageColor = t.pageBackground;
  // A disabled filled button loses its primary colour: the expected value is a faint layer of the
  // content colour straight over the page.
  const gfx::Color disabledFilled = over(pageColor, c.onSurface, t.states.disabledContainer);
  // Hover adds 8% of the content colour, press and keyboard focus 10%: onPrimary over the filled
  // container, primary over the bare page for the outlined one. A disabled button must look the
  // same under the pointer as at rest.
  const struct Case {
    const char* name;
    ButtonVariant variant;
    bool enabled;
    enum { Rest, Hover, Press, KeyboardFocus } state;
    gfx::Color expected;
  } cases[] = {
      {"filled at rest", ButtonVariant::Filled, true, Case::Rest, c.primary},
      {"filled hovered", ButtonVariant::Filled, true, Case::Hover, over(c.primary, c.onPrimary, 0.08f)},
      {"filled pressed", ButtonVariant::Filled, true, Case::Press, over(c.primary, c.onPrimary, 0.10f)},
      {"filled focused by Tab", ButtonVariant::Filled, true, Case::KeyboardFocus, over(c.primary, c.onPrimary, 0.10f)},
      {"filled disabled", ButtonVariant::Filled, false, Case::Rest, disabledFilled},
      {"filled disabled under the pointer", ButtonVariant::Filled, false, Case::Hover, disabledFilled},
      {"outlined at rest", ButtonVariant::Outlined, true, Case::Rest, pageColor},
      {"outlined hovered", ButtonVariant::Outlined, true, Case::Hover, over(pageColor, c.primary, 0.08f)},
      {"outlined pressed", ButtonVariant::Outlined, true, Case::Press, over(pageColor, c.primary, 0.10f)},
      {"outlined disabled", ButtonVariant::Outlined, false, Case::Rest, pageColor},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ButtonOptions options{.label = "Go"};
    // An empty callback is enough to enable the button; these cases look only at its colour.
    if (k.enabled) options.onPressed = [] {};
    // The button stands in a real page because an outlined one has no fill at rest, and the pixel
    // read there has to be the page's background.
    start(page({.body = ui::align(ui::Alignment::topLeft(),
                                  ui::padding(ui::EdgeInsets::all(10), ui::make<Button>(k.variant, options)))}),
          200, 80);
    const ui::Rect r = node("Go", SemanticsRole::Button).rect;
    const ui::Point inside{r.x + 12, r.y + r.height / 2};  // in the left padding, clear of the label
    switch (k.state) {
      case Case::Rest:
        break;
      case Case::Hover:
        hover(inside);
        break;
      case Case::Press:
        hover(inside);
        // The pointer is not released, so the button is still held when the pixel is read, and the
        // frame drawn next brings the pressed state to the screen. The expected colour has the 10%
        // layer alone, without hover's 8% added to it.
        embedder().pointerDown(inside.x, inside.y);
        frame();
        break;
      case Case::KeyboardFocus:
        press(ui::keys::Tab);
        break;
    }
    // Blue, green and red are compared one by one at shifts 0, 8 and 16; alpha, in the top byte,
    // is left out. Comparing whole values would let a rounding step in red count as 65536.
    const std::uint32_t seen = pixel(inside.x, inside.y);
    // Colour arithmetic is rounded on both sides; one step either way is the same colour.
    for (int shift : {0, 8, 16}) {
      EXPECT_NEAR(int((seen >> shift) & 0xFF), int((k.expected.argb >> shift) & 0xFF), 1)
          << hex(seen) << " against " << hex(k.expected.argb);
    }
  }
}

}  // namespace
}  // namespace engine::material
