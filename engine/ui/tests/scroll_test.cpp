// Vertical scrolling: the wheel, the scrollbar (thumb drag and track clicks), the keys, and
// focus brought into view.
#include <ui/input/interactive.h>
#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/flex.h>
#include <ui/painting/text.h>
#include <ui/scrolling/scroll_view.h>
#include "ui_fixture.h"

#include <list>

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

namespace engine::ui {
namespace {

// A block whose height the test changes between frames, as content that grows above a control.
struct BlockHeight final : ChangeNotifier {
  float value = 0;
  void set(float height) {
    value = height;
    notifyListeners();
  }
};

class GrowingBlock final : public StatefulComponent {
 public:
  explicit GrowingBlock(BlockHeight& height) : height(height) {}
  std::unique_ptr<StateBase> createState() const override;
  BlockHeight& height;
};

class GrowingBlockState final : public State<GrowingBlock> {
 public:
  void initState() override {
    listener_ = component().height.addListener([this] { setState(); });
  }
  void dispose() override { component().height.removeListener(listener_); }
  ComponentRef build(BuildPlace&) override { return sizedBox(kWindowWidth, component().height.value); }

 private:
  ChangeNotifier::ListenerId listener_ = 0;
};

std::unique_ptr<StateBase> GrowingBlock::createState() const { return std::make_unique<GrowingBlockState>(); }

// The notifiers outlive the app, which the fixture ends after the test's own locals are gone.
class ScrollAnchorTest : public ScrollTest {
 protected:
  std::list<BlockHeight> heights_;
  std::list<ScrollController> scrollers_;
};

// Scroll anchoring: content above the focused control grows or shrinks, and the control stays
// where it was on screen; what grew just above it comes into view with it when both fit.
TEST_F(ScrollAnchorTest, TheFocusedControlKeepsItsPlaceWhenContentAboveItChanges) {
  const struct Case {
    const char* name;
    float before;  // height above the control
    float offset;  // scrolled to first
    float after;
    bool focused;
    float expectedTop;  // the control's top in the window
  } cases[] = {
      {"grown a little: stays", 100, 0, 150, true, 100},
      {"grown more than its distance from the top: the growth comes into view above it", 100, 0, 300, true, 200},
      {"shrunk: stays", 400, 300, 250, true, 100},
      {"without focus the content moves", 100, 0, 150, false, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlockHeight& above = heights_.emplace_back();
    above.value = c.before;
    ScrollController& scroll = scrollers_.emplace_back();
    start(scrollView(column({make<GrowingBlock>(above),
                             interactive({.onTap = [] {}, .label = "target"},
                                         [](const InteractionState&) { return sizedBox(kWindowWidth, kRow); }),
                             sizedBox(kWindowWidth, 1000)}),
                     &scroll),
          kWindowWidth, kWindowHeight);
    scroll.jumpTo(c.offset);
    frame();
    if (c.focused) tap("target", SemanticsRole::Button);
    ASSERT_EQ(node("target", SemanticsRole::Button).focused, c.focused);
    above.set(c.after);
    frame();
    EXPECT_EQ(node("target", SemanticsRole::Button).rect.y, c.expectedTop);
  }
}

}  // namespace
}  // namespace engine::ui
