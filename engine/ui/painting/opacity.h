// Opacity: a child drawn partly transparent (a fading message, a disabled control). Fully
// transparent children are neither painted nor hit.
#pragma once

#include <ui/core/component.h>

namespace engine::ui {

class Opacity final : public Component {
 public:
  Opacity(float opacity, ComponentRef child, Key key = {})
      : Component(std::move(key)), opacity(opacity), child(std::move(child)) {}
  std::unique_ptr<Node> createNode() const override;

  const float opacity;
  const ComponentRef child;
};

inline ComponentRef opacity(float value, ComponentRef child) { return make<Opacity>(value, std::move(child)); }

// A clip to the box's own rectangle: content larger than its place is cut at the edges.
class ClipRect final : public Component {
 public:
  explicit ClipRect(ComponentRef child, Key key = {}) : Component(std::move(key)), child(std::move(child)) {}
  std::unique_ptr<Node> createNode() const override;

  const ComponentRef child;
};

inline ComponentRef clipRect(ComponentRef child) { return make<ClipRect>(std::move(child)); }

}  // namespace engine::ui
