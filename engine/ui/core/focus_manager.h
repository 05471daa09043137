// FocusManager: which component receives keys and text, and how Tab moves it.
//
// Focus targets are the nodes of Focusable components (and what builds on them: buttons,
// check boxes, text fields). Tab order is tree order, which is reading order; Shift+Tab goes
// back; both wrap around. Keys go to the focused target first and then up through its
// ancestors, so that a scroller around a field still answers Page Down. Whether focus came
// from the keyboard is kept, since a focus indicator is for keyboard users and a click on a
// button should not leave a ring around it.
#pragma once

#include <ui/core/input_events.h>

#include <string_view>
#include <vector>

namespace engine::ui {

class Node;
class Tree;

class FocusManager {
 public:
  explicit FocusManager(Tree& tree) : tree_(tree) {}

  Node* focused() const { return focused_; }
  bool focusFromKeyboard() const { return byKeyboard_; }

  void requestFocus(Node* target, bool byKeyboard = false);
  void clear();
  // Moves to the next (or previous) target that can take focus; false when there is none.
  bool move(bool forward);
  // True when someone handled the key.
  bool dispatchKey(const KeyEvent& event);
  bool dispatchText(std::string_view utf8);
  void forget(Node* node);
  // The window lost or regained the keyboard: focus leaves (so carets stop blinking in a window
  // in the background) and comes back to the same component.
  void windowFocusChanged(bool active);

 private:
  void collectTargets(Node* node);
  bool bubbleKey(Node* from, const KeyEvent& event);

  Tree& tree_;
  Node* focused_ = nullptr;
  bool byKeyboard_ = false;
  Node* suspended_ = nullptr;
  bool suspendedByKeyboard_ = false;
  std::vector<Node*> targets_;
};

}  // namespace engine::ui
