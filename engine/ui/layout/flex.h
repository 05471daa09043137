// Row and Column: children one after another along a main axis, with gaps, alignment on both
// axes, and expanded children that share the space left over in proportion to their flex.
//
// Children that are not expanded get the cross-axis constraints (tight with Stretch) and an
// unbounded main axis, so each takes the length it needs. Expanded children share what is
// left of a bounded main axis; on an unbounded one (a column in a scroller) they are laid out
// like the others. A flex takes the whole main axis with MainAxisSize::Max, or with any
// expanded child; otherwise it is as long as its children.
#pragma once

#include <ui/core/component.h>

namespace engine::ui {

enum class MainAxisAlignment { Start, End, Center, SpaceBetween, SpaceAround, SpaceEvenly };
enum class CrossAxisAlignment { Start, End, Center, Stretch };
enum class MainAxisSize { Min, Max };
enum class Axis { Horizontal, Vertical };

struct FlexOptions {
  MainAxisAlignment main = MainAxisAlignment::Start;
  CrossAxisAlignment cross = CrossAxisAlignment::Start;
  MainAxisSize size = MainAxisSize::Min;
  float gap = 0;
};

class Flex final : public Component {
 public:
  Flex(Axis axis, Children children, FlexOptions options, Key key = {})
      : Component(std::move(key)), axis(axis), children(std::move(children)), options(options) {}
  std::unique_ptr<Node> createNode() const override;

  const Axis axis;
  const Children children;
  const FlexOptions options;
};

enum class FlexFit { Tight, Loose };

// A child of a row or column that takes a share of the leftover space.
class Expanded final : public Component {
 public:
  Expanded(ComponentRef child, int flex = 1, FlexFit fit = FlexFit::Tight, Key key = {})
      : Component(std::move(key)), child(std::move(child)), flex(flex), fit(fit) {}
  std::unique_ptr<Node> createNode() const override;

  const ComponentRef child;
  const int flex;
  const FlexFit fit;
};

// Rows centre their children vertically unless told otherwise; columns start them at the left.
inline ComponentRef row(Children children, FlexOptions options = {.cross = CrossAxisAlignment::Center}) {
  return make<Flex>(Axis::Horizontal, std::move(children), options);
}
inline ComponentRef column(Children children, FlexOptions options = {}) {
  return make<Flex>(Axis::Vertical, std::move(children), options);
}
inline ComponentRef expanded(ComponentRef child, int flex = 1) { return make<Expanded>(std::move(child), flex); }
inline ComponentRef flexible(ComponentRef child, int flex = 1) {
  return make<Expanded>(std::move(child), flex, FlexFit::Loose);
}

}  // namespace engine::ui
