/*
 * Hit-tests a pointer position into path_ and runs the event phases over lists drawn from it.
 * Touch and pen events go through touch_ first, and a tap re-enters dispatch as a mouse press and
 * release. A press fills captured_, which later moves and the release use without a new hit test,
 * while hover is tracked apart in hovered_. The lists hold bare Node pointers, so forget has to
 * run before a node is destroyed.
 */
#include <ui/core/pointer_router.h>

#include <ui/core/node.h>
#include <ui/core/tree.h>
#include <ui/core/ui_services.h>

#include <algorithm>
#include <utility>

namespace engine::ui {

void PointerRouter::hitTest(Point position) {
  path_.clear();
  if (tree_.root()) tree_.root()->hitTest(path_, position);
}

// The event is a copy, so local can be set for each receiver: position (50, 30) on a node whose
// origin is (40, 10) arrives as (10, 20).
void PointerRouter::deliver(Node* node, PointerEvent event) {
  event.local = event.position - node->globalOrigin();
  node->handlePointer(event);
}

void PointerRouter::pan(Point from, Point to) {
  hitTest(from);
  const float distance = from.y - to.y;  // the finger goes up: the content moves towards its end
  for (Node* node : path_) {
    // A scroller that returns false passes the whole distance on to the next one in the path.
    if (node->isScroller() && node->panBy(distance)) return;
  }
}

void PointerRouter::dispatch(PointerEvent event) {
  if (event.kind != PointerKind::Mouse) {
    if (event.phase == PointerPhase::Down && event.button == 1 && !touch_) {
      touch_ = TouchPress{event, false, event.position};
      lastPosition_ = event.position;
      return;
    }
    if (touch_ && event.phase == PointerPhase::Move) {
      const Point start = touch_->down.position;
      const float dx = event.position.x - start.x, dy = event.position.y - start.y;
      // Squares are compared to spare a root: a move of (6, 6) gives 72, past the 64 of the slop,
      // while (5, 6) gives 61 and may still be a tap. Once set, panning stays on, even if the
      // finger returns to its start.
      if (!touch_->panning && dx * dx + dy * dy >= kPanSlop * kPanSlop) touch_->panning = true;
      if (touch_->panning) {
        // On the first pan last is still the press position, so the distance spent inside the slop
        // is made up.
        pan(touch_->last, event.position);
        touch_->last = event.position;
      }
      return;
    }
    if (touch_ && event.phase == PointerPhase::Up) {
      const TouchPress press = *std::exchange(touch_, std::nullopt);
      if (press.panning) return;
      // A tap: the press and the release, both where the finger came down.
      PointerEvent down = press.down;
      // As a mouse event it passes the touch branch; with its own kind it would be held back
      // again.
      down.kind = PointerKind::Mouse;
      dispatch(down);
      PointerEvent up = event;
      up.kind = PointerKind::Mouse;
      up.position = press.down.position;
      dispatch(up);
      return;
    }
  }
  switch (event.phase) {
    case PointerPhase::Move:
      lastPosition_ = event.position;
      // Iterating over a copy is not needed: delivery never unmounts nodes (rebuilds wait
      // for the frame), so the list stays valid while handlers run.
      if (pressed_) {
        for (Node* node : captured_) deliver(node, event);
      }
      updateHover(event.position);
      break;
    case PointerPhase::Down: {
      lastPosition_ = event.position;
      hitTest(event.position);
      captured_.clear();
      Node* focusTarget = nullptr;
      for (Node* node : path_) {
        if (node->handlesPointer()) captured_.push_back(node);
        if (!focusTarget && node->isFocusTarget() && node->canFocus()) focusTarget = node;
      }
      if (focusTarget) tree_.focus().requestFocus(focusTarget, false);
      pressed_ = true;
      for (Node* node : captured_) deliver(node, event);
      updateHover(event.position);
      break;
    }
    case PointerPhase::Up: {
      lastPosition_ = event.position;
      pressed_ = false;
      for (Node* node : captured_) deliver(node, event);
      // A second loop, so that every captured node has seen the release before one claims the tap.
      // The rectangle test drops a tap whose pointer was dragged off the node.
      for (Node* node : captured_) {
        PointerEvent local = event;
        local.local = event.position - node->globalOrigin();
        if (node->globalRect().contains(event.position) && node->claimTap(local)) break;
      }
      captured_.clear();
      updateHover(event.position);
      break;
    }
    case PointerPhase::Wheel:
      lastPosition_ = event.position;
      hitTest(event.position);
      for (Node* node : path_) {
        PointerEvent local = event;
        local.local = event.position - node->globalOrigin();
        if (node->handleWheel(local)) break;
      }
      break;
    case PointerPhase::Leave:
      // With no position kept, refreshHover does nothing until the pointer comes back.
      lastPosition_.reset();
      updateHover(std::nullopt);
      break;
  }
}

void PointerRouter::refreshHover() {
  if (lastPosition_) updateHover(lastPosition_);
}

void PointerRouter::updateHover(const std::optional<Point>& position) {
  nowHovered_.clear();
  EngineCursor cursor = ENGINE_CURSOR_ARROW;
  if (position) {
    hitTest(*position);
    bool cursorChosen = false;
    for (Node* node : path_) {
      if (node->handlesPointer()) nowHovered_.push_back(node);
      if (!cursorChosen) cursorChosen = node->wantsCursor(cursor);
    }
  }
  for (Node* node : hovered_) {
    if (std::find(nowHovered_.begin(), nowHovered_.end(), node) == nowHovered_.end()) node->hoverChanged(false);
  }
  for (Node* node : nowHovered_) {
    if (std::find(hovered_.begin(), hovered_.end(), node) == hovered_.end()) node->hoverChanged(true);
  }
  // Both vectors keep their storage this way. nowHovered_ holds the former list until the next
  // call, which is why forget clears it too.
  std::swap(hovered_, nowHovered_);
  tree_.services().setCursor(cursor);
}

void PointerRouter::forget(Node* node) {
  std::erase(path_, node);
  std::erase(captured_, node);
  std::erase(hovered_, node);
  std::erase(nowHovered_, node);
}

}  // namespace engine::ui
