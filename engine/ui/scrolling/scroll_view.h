// ScrollView: a child taller than its place, scrolled vertically, with a desktop scrollbar.
//
// The wheel scrolls it (the innermost scroll view under the pointer that can still move), the
// scrollbar's thumb can be dragged and its track clicked for a page, and Page Up, Page Down,
// Home, End and the arrow keys scroll it when focus is inside it or, with nothing focused,
// when it is the scroll view under the pointer or the first one on the screen. Moving focus
// with Tab scrolls the focused component into view.
//
// The child is as wide as the view and as tall as it likes.
#pragma once

#include <ui/core/component.h>
#include <ui/scrolling/scroll_controller.h>

namespace engine::ui {

class ScrollView final : public Component {
 public:
  // With no controller the view keeps its own position.
  explicit ScrollView(ComponentRef child, ScrollController* controller = nullptr, Key key = {})
      : Component(std::move(key)), child(std::move(child)), controller(controller) {}
  std::unique_ptr<Node> createNode() const override;

  const ComponentRef child;
  ScrollController* const controller;  // not owned; outlives the view
};

inline ComponentRef scrollView(ComponentRef child, ScrollController* controller = nullptr) {
  return make<ScrollView>(std::move(child), controller);
}

// Scrollbar geometry, shared by painting, hit testing and the tests that drag the thumb.
struct ScrollbarMetrics {
  static constexpr float kTrackWidth = 14;  // the strip at the right edge that takes the pointer
  static constexpr float kThumbWidth = 8;
  static constexpr float kMinThumbLength = 32;
  static constexpr float kLinePixels = 20;  // one wheel line, one arrow key
};

}  // namespace engine::ui
