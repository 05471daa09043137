/*
 * Lays children out along one axis in two passes, then places them. The first pass in
 * performLayout measures the children that take their own length and adds up the flex of the rest;
 * the second divides the remaining length among those. Only then are the size, the leftover space
 * and the offsets known. ExpandedNode carries a kind mark by which FlexNode recognises it and
 * reads its flex and fit.
 */
#include <ui/layout/flex.h>

#include <ui/core/node.h>

#include <algorithm>

namespace engine::ui {

namespace {

class ExpandedNode final : public SingleChildNode<Expanded> {
 public:
  // asExpanded casts on the strength of this mark, so no other node class may carry it.
  ExpandedNode() { setKind(NodeKind::Expanded); }
  // Its share is read by the flex around it, which its mark reaches too.
  bool layoutChangedFrom(const Component* old) const override {
    const auto* was = static_cast<const Expanded*>(old);
    return !was || was->flex != config().flex || was->fit != config().fit;
  }
  // A negative flex counts as 0, and a child with 0 is laid out like an ordinary one.
  int flex() const { return std::max(0, config().flex); }
  FlexFit fit() const { return config().fit; }
};

ExpandedNode* asExpanded(Node& node) {
  return node.kind() == NodeKind::Expanded ? static_cast<ExpandedNode*>(&node) : nullptr;
}

class FlexNode final : public NodeFor<Flex> {
 protected:
  // Its children's own updates say whether they changed; which children they are, setChildren.
  bool layoutChangedFrom(const Component* old) const override {
    const auto* was = static_cast<const Flex*>(old);
    if (!was) return true;
    const FlexOptions &a = was->options, &b = config().options;
    return was->axis != config().axis || a.main != b.main || a.cross != b.cross || a.size != b.size || a.gap != b.gap;
  }
  void performRebuild() override { setChildren(config().children); }

  Size performLayout(const Constraints& c) override {
    const bool horizontal = config().axis == Axis::Horizontal;
    const FlexOptions& o = config().options;
    const float maxMain = horizontal ? c.maxWidth : c.maxHeight;
    const float minMain = horizontal ? c.minWidth : c.minHeight;
    const float maxCross = horizontal ? c.maxHeight : c.maxWidth;
    const float minCross = horizontal ? c.minHeight : c.minWidth;
    const bool mainBounded = maxMain < kInfinity;
    // With an unbounded cross axis there is nothing to stretch to: children keep their own cross
    // size and are placed at 0, as with Start.
    const bool stretch = o.cross == CrossAxisAlignment::Stretch && maxCross < kInfinity;

    auto makeConstraints = [&](float mainMin, float mainMax) {
      float crossMin = stretch ? maxCross : 0;
      return horizontal ? Constraints{mainMin, mainMax, crossMin, maxCross}
                        : Constraints{crossMin, maxCross, mainMin, mainMax};
    };
    auto mainOf = [&](Size s) { return horizontal ? s.width : s.height; };
    auto crossOf = [&](Size s) { return horizontal ? s.height : s.width; };

    const auto kids = children();
    // The empty case is split off because size() - 1 is unsigned and would wrap round to a huge
    // count.
    const float gaps = kids.empty() ? 0 : o.gap * static_cast<float>(kids.size() - 1);
    float used = gaps;
    float crossSize = 0;
    int totalFlex = 0;
    for (const auto& kid : kids) {
      auto* flexChild = asExpanded(*kid);
      if (flexChild && mainBounded && flexChild->flex() > 0) {
        totalFlex += flexChild->flex();
        continue;
      }
      Size s = kid->layout(makeConstraints(0, kInfinity));
      used += mainOf(s);
      crossSize = std::max(crossSize, crossOf(s));
    }
    if (totalFlex > 0) {
      // The gaps are already in used. With maxMain 320, three children, a gap of 10 and one plain
      // child of 60, used is 80 and free is 240; flexes of 1 and 2 then get 80 and 160.
      const float free = std::max(0.f, maxMain - used);
      for (const auto& kid : kids) {
        auto* flexChild = asExpanded(*kid);
        if (!flexChild || flexChild->flex() == 0) continue;
        const float share = free * static_cast<float>(flexChild->flex()) / static_cast<float>(totalFlex);
        // A loose child may take less than its share; the rest is not handed to its siblings but
        // ends up in leftover below.
        Size s = kid->layout(makeConstraints(flexChild->fit() == FlexFit::Tight ? share : 0, share));
        used += mainOf(s);
        crossSize = std::max(crossSize, crossOf(s));
      }
    }

    const bool fill = mainBounded && (o.size == MainAxisSize::Max || totalFlex > 0);
    const float mainSize = std::max(minMain, fill ? maxMain : used);
    if (stretch) crossSize = maxCross;
    // std::clamp is undefined when its upper bound is below the lower one, hence the inner max.
    crossSize = std::clamp(crossSize, minCross, std::max(minCross, maxCross));

    // Stops at 0, so children that are too long together start at the beginning and run past the
    // end.
    const float leftover = std::max(0.f, mainSize - used);
    const float count = static_cast<float>(kids.size());
    float position = 0, between = o.gap;
    // With 60 left over and three children, SpaceBetween adds 30 to each gap, SpaceAround starts
    // at 10 and adds 20, and SpaceEvenly starts at 15 and adds 15. A single child under
    // SpaceBetween stays at the start.
    switch (o.main) {
      case MainAxisAlignment::Start:
        break;
      case MainAxisAlignment::End:
        position = leftover;
        break;
      case MainAxisAlignment::Center:
        position = leftover / 2;
        break;
      case MainAxisAlignment::SpaceBetween:
        if (count > 1) between += leftover / (count - 1);
        break;
      case MainAxisAlignment::SpaceAround:
        if (count > 0) {
          position = leftover / count / 2;
          between += leftover / count;
        }
        break;
      case MainAxisAlignment::SpaceEvenly:
        if (count > 0) {
          position = leftover / (count + 1);
          between += leftover / (count + 1);
        }
        break;
    }
    for (const auto& kid : kids) {
      const Size s = kid->size();
      float crossPosition = 0;
      if (o.cross == CrossAxisAlignment::End) crossPosition = crossSize - crossOf(s);
      if (o.cross == CrossAxisAlignment::Center) crossPosition = (crossSize - crossOf(s)) / 2;
      kid->setOffset(horizontal ? Point{position, crossPosition} : Point{crossPosition, position});
      position += mainOf(s) + between;
    }
    return horizontal ? Size{mainSize, crossSize} : Size{crossSize, mainSize};
  }
};

}  // namespace

std::unique_ptr<Node> Flex::createNode() const { return std::make_unique<FlexNode>(); }
std::unique_ptr<Node> Expanded::createNode() const { return std::make_unique<ExpandedNode>(); }

}  // namespace engine::ui
