// ConstrainedBox: extra limits on a child's size (a maximum width for a page, a minimum height
// for a button), and SizedBox, a fixed width and/or height, with or without a child.
#pragma once

#include <ui/core/component.h>
#include <ui/core/constraints.h>

#include <optional>

namespace engine::ui {

class ConstrainedBox final : public Component {
 public:
  ConstrainedBox(Constraints limits, ComponentRef child, Key key = {})
      : Component(std::move(key)), limits(limits), child(std::move(child)) {}
  std::unique_ptr<Node> createNode() const override;

  const Constraints limits;
  const ComponentRef child;
};

inline ComponentRef constrainedBox(Constraints limits, ComponentRef child) {
  return make<ConstrainedBox>(limits, std::move(child));
}
inline ComponentRef maxWidth(float width, ComponentRef child) {
  return make<ConstrainedBox>(Constraints{0, width, 0, kInfinity}, std::move(child));
}
// Null width or height: that axis follows the child.
inline ComponentRef sizedBox(std::optional<float> width, std::optional<float> height, ComponentRef child = nullptr) {
  Constraints limits;
  if (width) limits.minWidth = limits.maxWidth = *width;
  if (height) limits.minHeight = limits.maxHeight = *height;
  return make<ConstrainedBox>(limits, std::move(child));
}
// Empty space of a fixed size: a gap that a flex's own gap does not cover.
inline ComponentRef gap(float width, float height) { return sizedBox(width, height); }
inline ComponentRef fullWidth(ComponentRef child) {
  return make<ConstrainedBox>(Constraints{kInfinity, kInfinity, 0, kInfinity}, std::move(child));
}

}  // namespace engine::ui
