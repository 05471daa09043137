// Vertical scrolling: the wheel, the scrollbar (thumb drag and track clicks), the keys, and
// focus brought into view.
#include "align.h"
#include "constrained_box.h"
#include "flex.h"
#include "interactive.h"
#include "scroll_view.h"
#include "text.h"
#include "ui_fixture.h"

namespace engine::ui {
namespace {

using testing::UiFixture;

// Window 200 × 300; twenty rows of 50: content 1000, so the offset goes from 0 to 700.
constexpr float kWindowWidth = 200, kWindowHeight = 300, kRow = 50, kMaxOffset = 700;

ComponentRef rows(bool buttons) {
  Children children;
  for (int i = 0; i < 20; ++i) {
    const std::string label = "row " + std::to_string(i);
    ComponentRef content = sizedBox({}, kRow, semantics({SemanticsRole::Group, label}, sizedBox(kWindowWidth, kRow)));
    if (buttons)
      content = interactive({.onTap = [] {}, .label = label}, [content](const InteractionState&) { return content; });
    children.push_back(content);
  }
  return scrollView(column(std::move(children)));
}

class ScrollTest : public UiFixture {
 protected:
  float offset() { return -node("row 0", SemanticsRole::Group).rect.y; }
};

TEST_F(ScrollTest, WheelScrollsByLinesWithinTheContent) {
  start(rows(false), kWindowWidth, kWindowHeight);
  embedder().wheel(50, 50, 3);
  frame();
  EXPECT_EQ(offset(), 3 * ScrollbarMetrics::kLinePixels);
  embedder().wheel(50, 50, 1000);
  frame();
  EXPECT_EQ(offset(), kMaxOffset);
  embedder().wheel(50, 50, -1000);
  frame();
  EXPECT_EQ(offset(), 0);
}

TEST_F(ScrollTest, DraggingTheThumbMovesContentInProportion) {
  start(rows(false), kWindowWidth, kWindowHeight);
  // The thumb is viewport² / content = 90 long and travels 300 − 90 = 210 over the 700.
  const float x = kWindowWidth - ScrollbarMetrics::kTrackWidth / 2;
  embedder().pointerMove(x, 45);
  embedder().pointerDown(x, 45);
  embedder().pointerMove(x, 45 + 105);
  frame();
  EXPECT_EQ(offset(), 350);
  embedder().pointerMove(x, 45 + 1000);  // past the end of the track: clamped
  embedder().pointerUp(x, 45 + 1000);
  frame();
  EXPECT_EQ(offset(), kMaxOffset);

  // A click on the track above the thumb goes up a page (90 % of the view).
  embedder().click(x, 10);
  frame();
  EXPECT_EQ(offset(), kMaxOffset - 0.9f * kWindowHeight);
}

TEST_F(ScrollTest, KeysScrollThePageWhenNothingIsFocused) {
  start(rows(false), kWindowWidth, kWindowHeight);
  const struct {
    int key;
    float expected;
  } steps[] = {{keys::PageDown, 270},        {keys::Down, 290},
               {keys::End, kMaxOffset},      {keys::PageUp, kMaxOffset - 270},
               {keys::Up, kMaxOffset - 290}, {keys::Home, 0}};
  for (const auto& step : steps) {
    press(step.key);
    EXPECT_EQ(offset(), step.expected) << "key " << step.key;
  }
}

TEST_F(ScrollTest, TabBringsTheFocusedControlIntoViewAndKeysBubbleToTheScroller) {
  start(rows(true), kWindowWidth, kWindowHeight);
  for (int i = 0; i < 10; ++i) press(keys::Tab);
  const SemanticsNode focused = node("row 9", SemanticsRole::Button);
  ASSERT_TRUE(focused.focused);
  EXPECT_GE(focused.rect.y, 0);
  EXPECT_LE(focused.rect.bottom(), kWindowHeight);
  EXPECT_GT(offset(), 0);

  press(keys::Home);  // the button does not use it; the scroller around it does
  EXPECT_EQ(offset(), 0);
  EXPECT_TRUE(node("row 9", SemanticsRole::Button).focused);
}

}  // namespace
}  // namespace engine::ui
