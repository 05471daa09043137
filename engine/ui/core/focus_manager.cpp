/*
 * Tracks the node that has keyboard focus and offers key and text events to it, then to its
 * ancestors, until one handles them. focused_ and suspended_ are plain pointers without ownership,
 * so forget has to be called before such a node is destroyed.
 */
#include <ui/core/focus_manager.h>

#include <ui/core/node.h>
#include <ui/core/tree.h>

#include <algorithm>

namespace engine::ui {

void FocusManager::requestFocus(Node* target, bool byKeyboard) {
  if (!target || !target->canFocus()) return;
  if (target == focused_) {
    // Focus stays put, but the node hears when it is now held by keyboard instead of pointer, or
    // the reverse.
    if (byKeyboard_ != byKeyboard) {
      byKeyboard_ = byKeyboard;
      target->focusChanged(true, byKeyboard);
    }
    return;
  }
  // State changes before either callback runs, so a node that asks during focusChanged sees the
  // new focus.
  Node* previous = std::exchange(focused_, target);
  byKeyboard_ = byKeyboard;
  if (previous) previous->focusChanged(false, false);
  target->focusChanged(true, byKeyboard);
  if (byKeyboard) {
    // Bring the new focus into view, innermost scroller first.
    for (Node* n = target->parent(); n; n = n->parent()) {
      // The rectangle is read again for each scroller, because an inner one may have just moved
      // the target.
      if (n->isScroller()) n->revealRect(target->globalRect());
    }
  }
}

void FocusManager::clear() {
  Node* previous = std::exchange(focused_, nullptr);
  byKeyboard_ = false;
  if (previous) previous->focusChanged(false, false);
}

// Collects in tree order, a parent before its children, which is the order Tab follows.
void FocusManager::collectTargets(Node* node) {
  // The focused node stays in the order even when disabled, so that Tab moves on from its place.
  if (node->isFocusTarget() && (node->canFocus() || node == focused_)) targets_.push_back(node);
  for (const auto& child : node->children()) collectTargets(child.get());
}

bool FocusManager::move(bool forward) {
  targets_.clear();
  if (tree_.root()) collectTargets(tree_.root());
  if (targets_.empty()) return false;
  auto it = std::find(targets_.begin(), targets_.end(), focused_);
  Node* next;
  // With nothing focused, Tab enters at the first target and Shift+Tab at the last.
  if (it == targets_.end()) {
    next = forward ? targets_.front() : targets_.back();
  } else if (forward) {
    // Wraps around: with targets A, B, C and C focused, forward goes to A.
    next = std::next(it) == targets_.end() ? targets_.front() : *std::next(it);
  } else {
    next = it == targets_.begin() ? targets_.back() : *std::prev(it);
  }
  requestFocus(next, true);
  return true;
}

bool FocusManager::bubbleKey(Node* from, const KeyEvent& event) {
  for (Node* n = from; n; n = n->parent()) {
    if (n->handleKey(event)) return true;
  }
  return false;
}

bool FocusManager::dispatchKey(const KeyEvent& event) {
  Node* start = focused_ ? focused_ : tree_.scrollerForKeys();
  // Nodes see the key before Tab traversal does, so a focused one can keep Tab for itself.
  if (start && bubbleKey(start, event)) return true;
  if (event.down && event.keyCode == keys::Tab && !event.control() && !event.alt()) return move(!event.shift());
  return false;
}

bool FocusManager::dispatchText(std::string_view utf8) {
  for (Node* n = focused_; n; n = n->parent()) {
    if (n->handleText(utf8)) return true;
  }
  return false;
}

void FocusManager::windowFocusChanged(bool active) {
  if (!active) {
    if (!focused_) return;
    // Remembered so that focus returns with the window, including whether it came from the
    // keyboard.
    suspended_ = focused_;
    suspendedByKeyboard_ = byKeyboard_;
    clear();
  } else if (Node* target = std::exchange(suspended_, nullptr)) {
    // requestFocus checks canFocus again, so a node disabled in the meantime stays unfocused.
    requestFocus(target, suspendedByKeyboard_);
  }
}

// Clears the pointers without calling focusChanged on the departing node.
void FocusManager::forget(Node* node) {
  if (suspended_ == node) suspended_ = nullptr;
  if (focused_ == node) {
    focused_ = nullptr;
    byKeyboard_ = false;
  }
}

}  // namespace engine::ui
