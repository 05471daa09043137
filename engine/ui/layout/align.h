// Align and Center: a child placed inside the space it is given, at any size up to it.
//
// Along a bounded axis the box takes all the space; along an unbounded one it takes the
// child's size (times the factor, when one is given).
#pragma once

#include <ui/core/component.h>
#include <ui/core/constraints.h>

#include <optional>

namespace engine::ui {

// 0 is the left (top) edge, 1 the right (bottom) edge.
struct Alignment {
  float x = 0.5f, y = 0.5f;

  static constexpr Alignment topLeft() { return {0, 0}; }
  static constexpr Alignment topCenter() { return {0.5f, 0}; }
  static constexpr Alignment topRight() { return {1, 0}; }
  static constexpr Alignment centerLeft() { return {0, 0.5f}; }
  static constexpr Alignment center() { return {0.5f, 0.5f}; }
  static constexpr Alignment centerRight() { return {1, 0.5f}; }
  static constexpr Alignment bottomLeft() { return {0, 1}; }
  static constexpr Alignment bottomCenter() { return {0.5f, 1}; }
  static constexpr Alignment bottomRight() { return {1, 1}; }
  constexpr Point place(Size child, Size box) const {
    return {(box.width - child.width) * x, (box.height - child.height) * y};
  }
  friend constexpr bool operator==(const Alignment&, const Alignment&) = default;
};

class Align final : public Component {
 public:
  Align(Alignment alignment, ComponentRef child, std::optional<float> widthFactor = {},
        std::optional<float> heightFactor = {}, Key key = {})
      : Component(std::move(key)),
        alignment(alignment),
        child(std::move(child)),
        widthFactor(widthFactor),
        heightFactor(heightFactor) {}
  std::unique_ptr<Node> createNode() const override;

  const Alignment alignment;
  const ComponentRef child;
  // When set, the box is the child's size times the factor instead of all the space.
  const std::optional<float> widthFactor;
  const std::optional<float> heightFactor;
};

inline ComponentRef align(Alignment alignment, ComponentRef child) { return make<Align>(alignment, std::move(child)); }
inline ComponentRef center(ComponentRef child) { return make<Align>(Alignment::center(), std::move(child)); }
// Centred across the width only, as tall as the child: a page column in a wide window.
inline ComponentRef centerHorizontally(ComponentRef child) {
  return make<Align>(Alignment::topCenter(), std::move(child), std::nullopt, 1.0f);
}

}  // namespace engine::ui
