// Stack: children on top of each other, the last on top (an overlay, a floating message, a
// hint behind a text field). Positioned children are placed by their edges relative to the
// stack; the others are aligned and set the stack's size.
#pragma once

#include <ui/core/component.h>
#include <ui/layout/align.h>

#include <optional>

namespace engine::ui {

enum class StackFit { Loose, Expand };

class Stack final : public Component {
 public:
  Stack(Children children, Alignment alignment = Alignment::topLeft(), StackFit fit = StackFit::Loose, Key key = {})
      : Component(std::move(key)), children(std::move(children)), alignment(alignment), fit(fit) {}
  std::unique_ptr<Node> createNode() const override;

  const Children children;
  const Alignment alignment;
  const StackFit fit;
};

struct PositionedEdges {
  std::optional<float> left = {}, top = {}, right = {}, bottom = {}, width = {}, height = {};
};

class Positioned final : public Component {
 public:
  Positioned(PositionedEdges edges, ComponentRef child, Key key = {})
      : Component(std::move(key)), edges(edges), child(std::move(child)) {}
  std::unique_ptr<Node> createNode() const override;

  const PositionedEdges edges;
  const ComponentRef child;
};

inline ComponentRef stack(Children children, Alignment alignment = Alignment::topLeft(),
                          StackFit fit = StackFit::Loose) {
  return make<Stack>(std::move(children), alignment, fit);
}
inline ComponentRef positioned(PositionedEdges edges, ComponentRef child) {
  return make<Positioned>(edges, std::move(child));
}
inline ComponentRef fill(ComponentRef child) { return positioned({0.f, 0.f, 0.f, 0.f}, std::move(child)); }

}  // namespace engine::ui
