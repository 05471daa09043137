// HitOutset: lets clicks a little outside a child count as clicks on it, where the child draws
// beyond its box (a text field's label floating across its top edge). Layout and painting are
// the child's alone; a press in the outset reaches the child at the nearest point of its box.
// Ancestors let such presses through (Node keeps the reach of the outsets below it), except a
// scroll view, which clips.
#pragma once

#include <ui/core/component.h>
#include <ui/core/constraints.h>

namespace engine::ui {

class HitOutset final : public Component {
 public:
  HitOutset(EdgeInsets outset, ComponentRef child, Key key = {})
      : Component(std::move(key)), outset(outset), child(std::move(child)) {}
  std::unique_ptr<Node> createNode() const override;

  const EdgeInsets outset;
  const ComponentRef child;
};

inline ComponentRef hitOutset(EdgeInsets outset, ComponentRef child) {
  return make<HitOutset>(outset, std::move(child));
}

}  // namespace engine::ui
