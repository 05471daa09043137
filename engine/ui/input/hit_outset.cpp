/*
 * Widens a child's clickable area: a press in the outset is moved to the nearest point of the box
 * before the usual hit test runs.
 */
#include <ui/input/hit_outset.h>

#include <ui/core/node.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine::ui {

namespace {

class HitOutsetNode final : public SingleChildNode<HitOutset> {
 public:
  std::optional<Rect> ownHitReach() const override {
    const Rect box = globalRect();
    const EdgeInsets& e = config().outset;
    // A box at x 10, 100 wide, with outsets of 4 left and 6 right reaches from 6 to 116.
    return Rect{box.x - e.left, box.y - e.top, box.width + e.horizontal(), box.height + e.vertical()};
  }

  bool hitTest(std::vector<Node*>& path, Point position) override {
    const Rect box = globalRect();
    // An empty box has no inside point to move a press to.
    if (!ownHitReach()->contains(position) || box.empty()) return false;
    // The nearest point inside the box (right and bottom edges are exclusive).
    const Point inside{std::clamp(position.x, box.x, std::nextafter(box.right(), box.x)),
                       std::clamp(position.y, box.y, std::nextafter(box.bottom(), box.y))};
    return Node::hitTest(path, inside);
  }
};

}  // namespace

std::unique_ptr<Node> HitOutset::createNode() const { return std::make_unique<HitOutsetNode>(); }

}  // namespace engine::ui
