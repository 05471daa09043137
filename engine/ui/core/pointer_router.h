// PointerRouter: pointer events to the components under the pointer.
//
// A press goes to every pointer-handling node under it, deepest first, and those nodes keep
// receiving the moves and the release until the button goes up, wherever the pointer goes
// (that is what makes dragging a selection or a scrollbar thumb work). On release the deepest
// node that claims it gets the tap, so a check box inside a clickable row toggles once. A
// press also moves focus to the deepest focus target under it; a press on nothing that takes
// focus (the page, a panel, a label) leaves the focus where it was, as in a Windows dialog, so
// that the next Tab goes on from there. Hover and the cursor follow the pointer, and are
// checked again after each layout, since content can move under a pointer that stands still.
//
// A finger or a pen is held back at its press: moved further than a small slop, it pans the
// innermost scroller under it that can still move (the page follows the finger); lifted before
// that, it was a tap, and the press and release are delivered then, where it touched.
#pragma once

#include <ui/core/input_events.h>

#include <optional>
#include <vector>

namespace engine::ui {

class Node;
class Tree;

class PointerRouter {
 public:
  explicit PointerRouter(Tree& tree) : tree_(tree) {}

  void dispatch(PointerEvent event);
  void refreshHover();
  void forget(Node* node);
  std::optional<Point> lastPosition() const { return lastPosition_; }
  // How far a finger goes before its press is a pan rather than a tap, in logical pixels.
  static constexpr float kPanSlop = 8;
  bool pressed() const { return pressed_; }

 private:
  void hitTest(Point position);
  void updateHover(const std::optional<Point>& position);
  static void deliver(Node* node, PointerEvent event);
  void pan(Point from, Point to);

  struct TouchPress {
    PointerEvent down;
    bool panning = false;
    Point last;
  };
  std::optional<TouchPress> touch_;

  Tree& tree_;
  std::vector<Node*> path_;
  std::vector<Node*> captured_;
  std::vector<Node*> hovered_;
  std::vector<Node*> nowHovered_;
  std::optional<Point> lastPosition_;
  bool pressed_ = false;
};

}  // namespace engine::ui
