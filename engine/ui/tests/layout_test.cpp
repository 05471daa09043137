// Layout of the primitives on small fixtures: labelled boxes of known sizes, and where they
// end up in the window.
#include <ui/core/stateful_component.h>
#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/constraints_builder.h>
#include <ui/layout/flex.h>
#include <ui/layout/padding.h>
#include <ui/layout/stack.h>
#include <ui/painting/text.h>
#include "ui_fixture.h"

#include <ui/testing/fresh_layout_check.h>

namespace engine::ui {
namespace {

using testing::UiFixture;

// Builds small component trees in a headless window, then finds boxes by their semantics label and
// compares their rectangles in window coordinates. A table drives the plain placement cases, and
// separate tests cover rebuilding on new constraints, text wrapping and layout caching. The
// caching tests mount two stateful components that share one control object: their states install
// callbacks in it, a test calls one, and the next frame applies the change. A box without a width
// or height takes that dimension from its parent's constraints.
ComponentRef box(const char* label, std::optional<float> width, std::optional<float> height) {
  return semantics({SemanticsRole::Group, label}, sizedBox(width, height));
}
// Lets the child keep its own size instead of the window's. The first table case depends on it:
// the row is 20 high, so a 10 high box centred in it lands at y 5 and not in the middle of the 100
// high window.
ComponentRef topLeft(ComponentRef child) { return align(Alignment::topLeft(), std::move(child)); }

struct LayoutCase {
  const char* name;
  // A factory rather than a finished tree, so the components are created only when their case
  // runs.
  std::function<ComponentRef()> root;
  // Labels with their rectangles as x, y, width, height in the window. The comparison is exact, so
  // the fixture sizes are chosen to give whole numbers.
  std::vector<std::pair<const char*, Rect>> expected;
};

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, PrimitivesPlaceTheirChildren) {
  const LayoutCase cases[] = {
      {"row centres vertically and keeps the gap",
       [] {
         // The row is as high as its tallest child, 20, so b sits at (20 - 10) / 2 = 5; its x is
         // 30 plus the gap of 10.
         return topLeft(row({box("a", 30, 20), box("b", 40, 10)}, {.cross = CrossAxisAlignment::Center, .gap = 10}));
       },
       {{"a", {0, 0, 30, 20}}, {"b", {40, 5, 40, 10}}}},
      {"expanded takes what the others leave",
       [] {
         // The fixed boxes use 30 + 40 of the 200 wide window, which leaves 130 for the expanded
         // one. No cross alignment is given, and y 5 shows that a row centres by default.
         return topLeft(row({box("a", 30, 20), expanded(box("e", {}, 10)), box("b", 40, 20)}));
       },
       {{"a", {0, 0, 30, 20}}, {"e", {30, 5, 130, 10}}, {"b", {160, 0, 40, 20}}}},
      {"flex factors share the space after gaps",
       [] {
         // The gap comes off first: 200 - 20 = 180, split 1 to 3 into 45 and 135. The second child
         // starts at 45 + 20 = 65.
         return topLeft(row({expanded(box("one", {}, 10), 1), expanded(box("three", {}, 10), 3)}, {.gap = 20}));
       },
       {{"one", {0, 0, 45, 10}}, {"three", {65, 0, 135, 10}}}},
      {"stretch makes children as wide as the column",
       [] {
         // Not wrapped in topLeft, so the column is as wide as the window and stretching overrides
         // the widths 30 and 50 with 200.
         return column({box("a", 30, 20), box("b", 50, 10)}, {.cross = CrossAxisAlignment::Stretch});
       },
       {{"a", {0, 0, 200, 20}}, {"b", {0, 20, 200, 10}}}},
      {"main-axis end in a full-height column",
       [] {
         // The children need 20 + 30 of the 100 height. The 50 left over goes above them, which it
         // can only do because the column takes its maximum height.
         return topLeft(
             column({box("a", 10, 20), box("b", 10, 30)}, {.main = MainAxisAlignment::End, .size = MainAxisSize::Max}));
       },
       {{"a", {0, 50, 10, 20}}, {"b", {0, 70, 10, 30}}}},
      {"space between spreads a full row",
       [] {
         // The free space, 200 - 60 = 140, is shared by two gaps of 70, so b starts at 20 + 70 =
         // 90.
         return topLeft(row({box("a", 20, 10), box("b", 20, 10), box("c", 20, 10)},
                            {.main = MainAxisAlignment::SpaceBetween, .size = MainAxisSize::Max}));
       },
       {{"a", {0, 0, 20, 10}}, {"b", {90, 0, 20, 10}}, {"c", {180, 0, 20, 10}}}},
      {"cross-axis end",
       [] {
         // The column is as wide as its widest child, 30, so the narrower box ends at that edge
         // and starts at 20.
         return topLeft(column({box("a", 10, 10), box("b", 30, 10)}, {.cross = CrossAxisAlignment::End}));
       },
       {{"a", {20, 0, 10, 10}}, {"b", {0, 10, 30, 10}}}},
      {"padding insets the child",
       [] {
         // The insets run left, top, right, bottom. Only the first two show in the child's
         // position, and its size stays as given.
         return topLeft(padding({5, 10, 15, 20}, box("a", 30, 20)));
       },
       {{"a", {5, 10, 30, 20}}}},
      {"center", [] { return center(box("a", 30, 20)); }, {{"a", {85, 40, 30, 20}}}},
      {"a maximum width centred across a wider window",
       [] {
         // The page is limited to 120 of 200, which leaves (200 - 120) / 2 = 40 on either side.
         return centerHorizontally(
             maxWidth(120, column({box("page", {}, 10)}, {.cross = CrossAxisAlignment::Stretch})));
       },
       {{"page", {40, 0, 120, 10}}}},
      {"a maximum width wider than the window takes the window",
       [] {
         return centerHorizontally(
             maxWidth(500, column({box("page", {}, 10)}, {.cross = CrossAxisAlignment::Stretch})));
       },
       {{"page", {0, 0, 200, 10}}}},
      {"positioned children by their edges",
       [] {
         // The unpositioned base gives the stack its 50 by 50 size, and the edges are measured
         // from that: the corner starts at 50 - 10 = 40, and the band, held at both sides, becomes
         // 50 - 5 - 5 = 40 wide.
         return topLeft(stack({box("base", 50, 50), positioned({.right = 0.f, .bottom = 0.f}, box("corner", 10, 10)),
                               positioned({.left = 5.f, .top = 5.f, .right = 5.f}, box("band", {}, 4))}));
       },
       {{"base", {0, 0, 50, 50}}, {"corner", {40, 40, 10, 10}}, {"band", {5, 5, 40, 4}}}},
      {"stack aligns unpositioned children",
       [] {
         // The stack is as large as its bigger child, so the small one is offset by (40 - 10) / 2
         // = 15 both ways.
         return topLeft(stack({box("big", 40, 40), box("small", 10, 10)}, Alignment::center()));
       },
       {{"big", {0, 0, 40, 40}}, {"small", {15, 15, 10, 10}}}},
  };
  for (const LayoutCase& c : cases) {
    // Adds the case name to failures reported in this pass of the loop.
    SCOPED_TRACE(c.name);
    start(c.root(), 200, 100);
    const SemanticsSnapshot snapshot = semantics();
    for (const auto& [label, rect] : c.expected) {
      const SemanticsNode* node = snapshot.find(label);
      // A missing label ends the whole test, later cases included, because the next line
      // dereferences the pointer. The snapshot is printed to show what was there instead.
      ASSERT_NE(node, nullptr) << label << "\n" << snapshot.describe();
      EXPECT_EQ(node->rect, rect) << label << " is at " << node->rect.x << "," << node->rect.y << " "
                                  << node->rect.width << "x" << node->rect.height;
    }
  }
}

TEST_F(LayoutTest, ConstraintsBuilderFollowsTheWidthWhenTheWindowResizes) {
  std::vector<float> widthsSeen;
  start(constraintsBuilder([&widthsSeen](BuildPlace&, const Constraints& c) {
          // Records each run of the builder, so the end of the test can tell how often it was
          // called as well as with which widths.
          widthsSeen.push_back(c.maxWidth);
          Children panels{box("left", {}, 20), box("right", {}, 20)};
          // The comparison is strict, so the later resize to exactly 150 takes the column branch.
          if (c.maxWidth > 150) {
            return row({expanded(panels[0]), expanded(panels[1])}, {.cross = CrossAxisAlignment::Start, .gap = 10});
          }
          return column(std::move(panels), {.cross = CrossAxisAlignment::Stretch, .gap = 10});
        }),
        200, 100);
  // Two panels share 200 - 10 = 190, which gives 95 each and puts the second at 95 + 10 = 105.
  EXPECT_EQ(node("left").rect, (Rect{0, 0, 95, 20}));
  EXPECT_EQ(node("right").rect, (Rect{105, 0, 95, 20}));

  embedder().resize(150, 100, 1.0);
  embedder().pumpFrame(true);
  EXPECT_EQ(node("left").rect, (Rect{0, 0, 150, 20}));
  // Stacked now: 20 for the first panel plus the gap of 10.
  EXPECT_EQ(node("right").rect, (Rect{0, 30, 150, 20}));

  embedder().pumpFrame(true);
  EXPECT_EQ(widthsSeen, (std::vector<float>{200, 150})) << "same constraints, no new build";
}

TEST_F(LayoutTest, TextWrapsToItsWidthWithRealFonts) {
  const std::string words = "Reliez cet appareil à votre espace pour contrôler sa posture";
  start(topLeft(column({maxWidth(120, text(words, {.size = 14.f})), text("one line", {.size = 14.f})})), 400, 300);
  const SemanticsNode wrapped = node(words);
  const SemanticsNode single = node("one line");
  // The text checks use bounds instead of exact sizes, since glyph widths and line heights come
  // from the font.
  EXPECT_LE(wrapped.rect.width, 120);
  EXPECT_GT(wrapped.rect.width, 60);
  EXPECT_GE(wrapped.rect.height, 3 * single.rect.height) << "about nine characters a line at 14 px";
  // The column has no gap, so the second text starts where the wrapped one ends.
  EXPECT_EQ(single.rect.y, wrapped.rect.height);
  EXPECT_GT(single.rect.height, 14);
  EXPECT_LT(single.rect.height, 20);
}

// What the test changes from outside: rows added to a list, and a counter elsewhere bumped.
struct ListControl {
  // Empty until the list's state is mounted and fills it in, so it may be called only after
  // start().
  std::function<void()> addRow;
  std::function<void()> bump;
};

class GrowingList final : public StatefulComponent {
 public:
  explicit GrowingList(std::shared_ptr<ListControl> control) : control(std::move(control)) {}
  std::unique_ptr<StateBase> createState() const override;
  const std::shared_ptr<ListControl> control;
};

class GrowingListState final : public State<GrowingList> {
 public:
  void initState() override {
    // The callback holds a plain pointer to the state and is valid only while that state is
    // mounted.
    component().control->addRow = [this] { setState([&] { ++rows_; }); };
  }
  ComponentRef build(BuildPlace&) override {
    Children rows;
    for (int i = 0; i < rows_; ++i) rows.push_back(box(("row " + std::to_string(i)).c_str(), {}, 20));
    // Follows the rows, so its y shows the height of what precedes it. Stretch replaces its width
    // of 30 with the column's.
    rows.push_back(box("below the rows", 30, 10));
    return column(std::move(rows), {.cross = CrossAxisAlignment::Stretch});
  }

 private:
  int rows_ = 2;
};

// Defined after the state class, because make_unique needs the complete type.
std::unique_ptr<StateBase> GrowingList::createState() const { return std::make_unique<GrowingListState>(); }

class Tally final : public StatefulComponent {
 public:
  explicit Tally(std::shared_ptr<ListControl> control) : control(std::move(control)) {}
  std::unique_ptr<StateBase> createState() const override;
  const std::shared_ptr<ListControl> control;
};

class TallyState final : public State<Tally> {
 public:
  void initState() override {
    component().control->bump = [this] { setState([&] { ++count_; }); };
  }
  ComponentRef build(BuildPlace&) override { return text("tally " + std::to_string(count_), {.size = 14.f}); }

 private:
  int count_ = 0;
};

std::unique_ptr<StateBase> Tally::createState() const { return std::make_unique<TallyState>(); }

class LayoutCachingTest : public UiFixture {
 protected:
  void SetUp() override {
    // The list and the tally sit in separate branches of one column, so a change in one can be
    // told apart from work done in the other.
    start(
        column({make<GrowingList>(control_),
                padding(EdgeInsets::all(8), row({box("beside", 40, 16), make<Tally>(control_)})), box("last", {}, 12)},
               {.cross = CrossAxisAlignment::Stretch}),
        300, 200);
  }
  int nodeCount() {
    std::vector<testing::PlacedNode> nodes;
    testing::collectPlaced(*app().tree().root(), nodes);
    return static_cast<int>(nodes.size());
  }
  // Must be read right after the frame in question; a frame that lays out nothing leaves it at 0.
  int laidOut() { return app().tree().nodesLaidOut(); }

  std::shared_ptr<ListControl> control_ = std::make_shared<ListControl>();
};

TEST_F(LayoutCachingTest, AFrameLaysOutOnlyThePathToWhatChanged) {
  // Counted before the change, as the measure for how small the partial layout has to be.
  const int all = nodeCount();
  embedder().pumpFrame(true);
  EXPECT_EQ(laidOut(), 0) << "nothing changed, nothing to lay out";

  control_->bump();
  frame();
  EXPECT_EQ(node("tally 1").rect.x, 8 + 40);
  EXPECT_GT(laidOut(), 0);
  EXPECT_LT(laidOut(), all / 2) << "the counter and its ancestors, not the list beside them";
  EXPECT_TRUE(testing::layoutEqualsFreshLayout(app().tree()));
}

TEST_F(LayoutCachingTest, ADeepChangeOrAResizeLaysOutWhatItMust) {
  EXPECT_EQ(node("below the rows").rect, (Rect{0, 40, 300, 10}));
  // Copied before the row is added, since the later check needs the old position.
  const Rect tallyBefore = node("beside").rect;

  // The list grows from two rows to three, 20 higher, which moves its last box from 40 to 60 and
  // the siblings below it by the same amount.
  control_->addRow();
  frame();
  EXPECT_EQ(node("row 2").rect, (Rect{0, 40, 300, 20})) << "the new row, laid out";
  EXPECT_EQ(node("below the rows").rect, (Rect{0, 60, 300, 10})) << "what follows it, moved down";
  EXPECT_EQ(node("beside").rect.y, tallyBefore.y + 20) << "a sibling of the list, moved by its new height";
  EXPECT_TRUE(testing::layoutEqualsFreshLayout(app().tree()));

  // A narrower window changes the constraints at the root, so cached sizes of the stretched boxes
  // no longer apply.
  embedder().resize(180, 200, 1.0);
  frame();
  EXPECT_EQ(node("row 0").rect, (Rect{0, 0, 180, 20})) << "the rows follow the new width";
  EXPECT_EQ(node("last").rect.width, 180);
  EXPECT_TRUE(testing::layoutEqualsFreshLayout(app().tree()));
}

}  // namespace
}  // namespace engine::ui
