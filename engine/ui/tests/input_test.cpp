// Pointer, keyboard and focus, through semantics: taps reach the right component, disabled
// controls ignore taps and keys, Tab walks the controls in reading order, Enter and Space
// activate, and the cursor follows what is under the pointer.
#include <ui/core/stateful_component.h>
#include <ui/input/interactive.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/flex.h>
#include <ui/layout/padding.h>
#include <ui/painting/text.h>
#include <ui/scrolling/scroll_view.h>
#include "ui_fixture.h"

#include <map>

namespace engine::ui {
namespace {

using testing::UiFixture;

// A plain button: its label, and the look the framework hands it.
ComponentRef button(const std::string& label, std::function<void()> onTap,
                    std::map<std::string, InteractionState>* looks = nullptr) {
  // A null onTap makes the control disabled. The builder saves the state it was handed each time
  // it runs, so looks[label] holds what the last build saw. Labels in one tree must differ, and
  // the map must outlive the tree because the builder keeps a raw pointer to it.
  return interactive({.onTap = std::move(onTap)}, [label, looks](const InteractionState& state) {
    if (looks) (*looks)[label] = state;
    return padding(EdgeInsets::all(8), text(label));
  });
}

class InputTest : public UiFixture {
 protected:
  std::map<std::string, int> taps_;
  std::map<std::string, InteractionState> looks_;

  std::function<void()> count(const std::string& label) {
    return [this, label] { ++taps_[label]; };
  }
  std::string focusedLabel() {
    for (const SemanticsNode& n : semantics().nodes) {
      if (n.focused && n.role == SemanticsRole::Button) return n.label;
    }
    return "";
  }
};

TEST_F(InputTest, DisabledControlIgnoresTapsAndKeysAndTabSkipsIt) {
  start(column(
      {button("One", count("One"), &looks_), button("Off", nullptr, &looks_), button("Two", count("Two"), &looks_)}));
  EXPECT_FALSE(node("Off", SemanticsRole::Button).enabled);
  EXPECT_TRUE(node("One", SemanticsRole::Button).enabled);

  tap("Off", SemanticsRole::Button);
  press(keys::Enter);
  press(keys::Space);
  EXPECT_TRUE(taps_.empty());
  EXPECT_FALSE(looks_["Off"].pressed);

  press(keys::Tab);
  EXPECT_EQ(focusedLabel(), "One");
  press(keys::Tab);
  EXPECT_EQ(focusedLabel(), "Two") << "the disabled button is skipped";
  press(keys::Space);
  press(keys::Enter);
  EXPECT_EQ(taps_["Two"], 2);
  EXPECT_EQ(taps_["One"], 0);
}

TEST_F(InputTest, TabAndShiftTabWalkReadingOrderAndWrap) {
  start(column({row({button("A", count("A")), button("B", count("B"))}), button("C", count("C"))}));
  // Each step starts from the focus the previous one left. The fourth Tab wraps from C to A, and
  // the first Shift+Tab wraps back from A to C.
  const struct {
    std::uint32_t modifiers;
    const char* expected;
  } steps[] = {{0, "A"}, {0, "B"}, {0, "C"}, {0, "A"}, {ENGINE_MOD_SHIFT, "C"}, {ENGINE_MOD_SHIFT, "B"}};
  for (const auto& step : steps) {
    press(keys::Tab, step.modifiers);
    EXPECT_EQ(focusedLabel(), step.expected);
  }
}

TEST_F(InputTest, FocusIndicatorShowsForKeyboardFocusOnly) {
  start(column({button("A", count("A"), &looks_), button("B", count("B"), &looks_)}));
  tap("A", SemanticsRole::Button);
  EXPECT_EQ(taps_["A"], 1);
  EXPECT_TRUE(looks_["A"].focused) << "a click focuses";
  EXPECT_FALSE(looks_["A"].focusVisible) << "but shows no focus ring";

  press(keys::Tab);
  EXPECT_TRUE(looks_["B"].focusVisible);
  EXPECT_FALSE(looks_["A"].focused);
}

TEST_F(InputTest, PressHoverAndCursorFollowThePointer) {
  start(column({button("A", count("A"), &looks_), padding(EdgeInsets::all(20), text("plain"))}));
  const Point a = node("A", SemanticsRole::Button).center();
  embedder().pointerMove(a.x, a.y);
  frame();
  EXPECT_TRUE(looks_["A"].hovered);
  EXPECT_EQ(embedder().cursor, ENGINE_CURSOR_HAND);

  embedder().pointerDown(a.x, a.y);
  frame();
  EXPECT_TRUE(looks_["A"].pressed);
  // Released elsewhere: no tap, and the press ends.
  const Point away = node("plain").center();
  embedder().pointerMove(away.x, away.y);
  embedder().pointerUp(away.x, away.y);
  frame();
  EXPECT_FALSE(looks_["A"].pressed);
  EXPECT_FALSE(looks_["A"].hovered);
  EXPECT_EQ(taps_["A"], 0);
  EXPECT_EQ(embedder().cursor, ENGINE_CURSOR_ARROW);
}

// Content scrolled under a pointer that stays: what is under it now is hovered.
TEST_F(InputTest, WhatScrollsUnderAStillPointerIsHovered) {
  ScrollController controller;
  start(column({sizedBox(std::nullopt, 60,
                         scrollView(column({button("A", count("A"), &looks_), button("B", count("B"), &looks_),
                                            button("C", count("C"), &looks_), button("D", count("D"), &looks_)}),
                                    &controller))}));
  const SemanticsNode a = node("A", SemanticsRole::Button);
  embedder().pointerMove(a.center().x, a.center().y);
  frame();
  ASSERT_TRUE(looks_["A"].hovered);
  controller.jumpTo(a.rect.height);
  ASSERT_EQ(controller.offset(), a.rect.height);
  frame();  // the scroll, which finds the hover anew
  frame();  // the buttons' new looks
  EXPECT_FALSE(looks_["A"].hovered);
  EXPECT_TRUE(looks_["B"].hovered);
  closeApp();  // before the controller the view listens to goes
}

TEST_F(InputTest, NestedTapGoesToTheInnermostOnly) {
  start(interactive({.onTap = count("row"), .label = "row"}, [this](const InteractionState&) {
    return row({button("box", count("box")), padding(EdgeInsets::all(10), text("title"))});
  }));
  tap("box", SemanticsRole::Button);
  EXPECT_EQ(taps_["box"], 1);
  EXPECT_EQ(taps_["row"], 0);
  tap("title");
  EXPECT_EQ(taps_["row"], 1);
  EXPECT_EQ(taps_["box"], 1);
}

// A control disabled while it has focus keeps it, ignoring its keys meanwhile, and answers
// them again once enabled: a button whose action runs is still focused when the action ends.
class Toggle final : public StatefulComponent {
 public:
  // Both pointers belong to the test and must outlive the tree. The function behind toggle is
  // empty until the state's initState fills it.
  explicit Toggle(std::function<void()>* toggle, int* activations) : toggle(toggle), activations(activations) {}
  std::unique_ptr<StateBase> createState() const override;
  std::function<void()>* toggle;
  int* activations;
};

class ToggleState final : public State<Toggle> {
 public:
  // Hands the test a closure over this state, so it may be called only after start() has mounted
  // the component and while it stays mounted.
  void initState() override {
    *component().toggle = [this] { setState([&] { enabled_ = !enabled_; }); };
  }
  ComponentRef build(BuildPlace&) override {
    int* activations = component().activations;
    // The lambda is wrapped in std::function because a capturing lambda and nullptr have no common
    // type for the conditional. The null branch is what disables the button.
    return button("Go", enabled_ ? std::function<void()>([activations] { ++*activations; }) : nullptr);
  }

 private:
  bool enabled_ = true;
};

std::unique_ptr<StateBase> Toggle::createState() const { return std::make_unique<ToggleState>(); }

TEST_F(InputTest, ControlDisabledWhileFocusedKeepsFocusButIgnoresKeys) {
  std::function<void()> toggle;
  int activations = 0;
  start(make<Toggle>(&toggle, &activations));
  press(keys::Tab);
  ASSERT_TRUE(node("Go", SemanticsRole::Button).focused);
  // setState only takes effect in the tree with the next build, hence the frame before the node is
  // looked at again.
  toggle();
  frame();
  EXPECT_TRUE(node("Go", SemanticsRole::Button).focused);
  EXPECT_FALSE(node("Go", SemanticsRole::Button).enabled);
  press(keys::Enter);
  EXPECT_EQ(activations, 0);
  toggle();
  frame();
  // No Tab is pressed after the control is enabled again, so the next Enter can reach it only if
  // focus never left.
  EXPECT_TRUE(node("Go", SemanticsRole::Button).focused);
  press(keys::Enter);
  EXPECT_EQ(activations, 1);
}

}  // namespace
}  // namespace engine::ui

namespace engine::ui {
namespace {

// As Windows buttons: Enter acts on its press, Space on its release, and neither acts again for
// the keyboard's repeats of a key held down. Each case is what the keyboard sends, then how many
// activations there are after each event.
TEST_F(InputTest, EnterActsOnItsPressAndSpaceOnItsReleaseOnceHoweverLongTheyAreHeld) {
  enum Event { Down, Repeat, Up, FocusLeaves };
  struct Case {
    const char* name;
    int key;
    std::vector<Event> events;
    std::vector<int> activations;
  };
  const Case cases[] = {
      {"Space held", keys::Space, {Down, Repeat, Repeat, Repeat, Up}, {0, 0, 0, 0, 1}},
      {"Enter held", keys::Enter, {Down, Repeat, Repeat, Up}, {1, 1, 1, 1}},
      {"Space held while the focus leaves", keys::Space, {Down, Repeat, FocusLeaves, Up}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    taps_.clear();
    start(column({button("One", count("One"), &looks_), button("Two", count("Two"), &looks_)}));
    press(keys::Tab);
    ASSERT_EQ(focusedLabel(), "One");
    std::vector<int> seen;
    for (Event e : c.events) {
      if (e == Down) embedder().key(c.key, true);
      if (e == Repeat) embedder().keyRepeat(c.key);
      if (e == Up) embedder().key(c.key, false);
      if (e == FocusLeaves) press(keys::Tab);
      frame();
      if (e == Repeat && c.key == keys::Space) {
        EXPECT_TRUE(looks_["One"].pressed) << c.name << ": held, it looks pressed";
      }
      seen.push_back(taps_["One"] + taps_["Two"]);
    }
    EXPECT_EQ(seen, c.activations) << c.name;
    EXPECT_FALSE(looks_["One"].pressed) << c.name << ": released, it no longer looks pressed";
  }
}

}  // namespace
}  // namespace engine::ui
