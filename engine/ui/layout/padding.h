// Padding: empty space around a child.
#pragma once

#include <ui/core/component.h>
#include <ui/core/constraints.h>

namespace engine::ui {

// Immutable settings for a padding node: other insets mean a new component, which the node
// compares with the old one to decide on a new layout.
class Padding final : public Component {
 public:
  Padding(EdgeInsets insets, ComponentRef child, Key key = {})
      : Component(std::move(key)), insets(insets), child(std::move(child)) {}
  std::unique_ptr<Node> createNode() const override;

  const EdgeInsets insets;
  // May be null, which leaves the insets alone to make up the size.
  const ComponentRef child;
};

inline ComponentRef padding(EdgeInsets insets, ComponentRef child) { return make<Padding>(insets, std::move(child)); }

}  // namespace engine::ui
