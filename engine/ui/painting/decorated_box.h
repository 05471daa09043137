// DecoratedBox: a box painted behind its child: fill colour, rounded corners, a border inside
// the box's edge, and soft shadows (elevation) below it. Cards, chips, buttons and text-field
// outlines are all this.
#pragma once

#include <ui/core/component.h>
#include <ui/core/constraints.h>

#include <vector>

namespace engine::ui {

struct BoxShadow {
  Color color{0x33000000};
  Point offset{0, 2};
  float blur = 4;
  float spread = 0;
  friend bool operator==(const BoxShadow&, const BoxShadow&) = default;
};

// What a box stands for when a contrast theme forces the colours (forced_colors.h).
enum class ForcedBoxRole {
  Box,       // the window colour, edged in the text colour
  Selected,  // the same, edged in the highlight, twice as wide: a highlighted menu item
  Bare,      // nothing at all: a state layer or a tint that only meant a shade
};

struct BoxDecoration {
  Color color{0};
  float radius = 0;
  Color borderColor{0};
  float borderWidth = 0;
  std::vector<BoxShadow> shadows = {};
  ForcedBoxRole forcedRole = ForcedBoxRole::Box;
  friend bool operator==(const BoxDecoration&, const BoxDecoration&) = default;
};

class DecoratedBox final : public Component {
 public:
  DecoratedBox(BoxDecoration decoration, ComponentRef child, Key key = {})
      : Component(std::move(key)), decoration(std::move(decoration)), child(std::move(child)) {}
  std::unique_ptr<Node> createNode() const override;

  const BoxDecoration decoration;
  const ComponentRef child;
};

inline ComponentRef decoratedBox(BoxDecoration decoration, ComponentRef child) {
  return make<DecoratedBox>(std::move(decoration), std::move(child));
}
inline ComponentRef coloredBox(Color color, ComponentRef child) {
  return make<DecoratedBox>(BoxDecoration{.color = color}, std::move(child));
}

}  // namespace engine::ui
