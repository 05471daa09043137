// PointerArea: what a pointer does over a child: taps, presses and drags, hovering, and the
// mouse cursor shown above it.
//
// onDown, onMove and onUp follow one press from start to end, wherever the pointer goes in
// between (onMove is only called while pressed: a drag). A tap is a press and release inside
// the area; when areas are nested, only the innermost one with an onTap gets it.
#pragma once

#include <ui/core/component.h>
#include <ui/core/input_events.h>

#include <functional>
#include <optional>

namespace engine::ui {

struct PointerHandlers {
  std::function<void()> onTap = {};
  std::function<void(const PointerEvent&)> onDown = {};
  std::function<void(const PointerEvent&)> onMove = {};
  std::function<void(const PointerEvent&)> onUp = {};
  std::function<void(bool hovered)> onHover = {};
  std::optional<EngineCursor> cursor = {};
};

class PointerArea final : public Component {
 public:
  PointerArea(PointerHandlers handlers, ComponentRef child, Key key = {})
      : Component(std::move(key)), handlers(std::move(handlers)), child(std::move(child)) {}
  std::unique_ptr<Node> createNode() const override;

  const PointerHandlers handlers;
  const ComponentRef child;
};

inline ComponentRef pointerArea(PointerHandlers handlers, ComponentRef child) {
  return make<PointerArea>(std::move(handlers), std::move(child));
}
inline ComponentRef onTap(std::function<void()> tap, ComponentRef child) {
  return make<PointerArea>(PointerHandlers{.onTap = std::move(tap), .cursor = ENGINE_CURSOR_HAND}, std::move(child));
}

}  // namespace engine::ui
