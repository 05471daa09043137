// AccessibilityTree: what assistive software is given of one UI: nodes with identities, in
// reading order, with their role, name, value, description, states, bounds and actions, built
// on the semantics that the components report.
//
// It exists only once an assistive client has asked (the App makes it then), so a UI that
// nobody reads pays nothing. Each update walks the semantics once and hands over only the nodes
// that differ from the last update, and the identities of those that went.
//
// Identity: a node keeps its identity as long as the component that reports it keeps its place
// in the tree; an identity is never reused. The controls are the leaves: the texts inside a
// button, a check box, a field or a list item make its name and are not nodes of their own, and
// groups without a label are passed through.
//
// Not for: layout or painting. It reads the positions the last layout left, whichever nodes that
// layout visited.
#pragma once

#include <ui/core/constraints.h>
#include <ui/semantics/semantics.h>

#include <abi/engine_app_abi.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::ui {

class Node;
class Tree;

struct AccessibilityStates {
  bool enabled = true;
  bool focused = false;
  bool focusable = false;
  std::optional<bool> checked;  // set for what can be checked
  bool password = false;
  bool readOnly = false;
  bool offscreen = false;
  bool liveRegion = false;
  friend bool operator==(const AccessibilityStates&, const AccessibilityStates&) = default;
};

// A field's text as assistive software reads it: what the field shows (bullets for a
// password), the selection in code points, and the caret's place before each code point and
// after the last (window x, logical pixels) on the line the text stands on.
struct AccessibilityText {
  std::string shown;
  std::size_t anchor = 0;
  std::size_t caret = 0;
  std::vector<float> stops;
  Rect line;
  friend bool operator==(const AccessibilityText&, const AccessibilityText&) = default;
};

struct AccessibilityNode {
  std::uint64_t id = 0;
  SemanticsRole role = SemanticsRole::Group;
  std::string name;
  std::string value;  // never a password's
  std::string description;
  AccessibilityStates states;
  Rect bounds;  // in the window, logical pixels
  std::optional<SemanticsScroll> scroll;
  std::string automationId;  // unique in the tree, the same in every run
  int headingLevel = 0;
  int positionInSet = 0;  // 1-based among the items of its list or menu; 0 outside one
  int sizeOfSet = 0;
  std::uint64_t describedBy = 0;
  std::optional<AccessibilityText> text;  // fields only
  std::vector<std::uint64_t> children;    // reading order
  friend bool operator==(const AccessibilityNode&, const AccessibilityNode&) = default;
};

struct AccessibilityUpdate {
  std::uint64_t rootId = 0;
  std::uint64_t focusedId = 0;
  bool whole = false;
  std::vector<AccessibilityNode> changed;
  std::vector<std::uint64_t> removed;
  std::vector<std::string> announcements;  // said politely, in the order they were made
  bool empty() const { return changed.empty() && removed.empty() && announcements.empty() && !whole; }
};

class AccessibilityTree {
 public:
  explicit AccessibilityTree(Tree& tree);
  ~AccessibilityTree();
  AccessibilityTree(const AccessibilityTree&) = delete;
  AccessibilityTree& operator=(const AccessibilityTree&) = delete;

  // What changed since the last update, in reading order; the first one, and the first after
  // resendWhole, is the whole tree.
  AccessibilityUpdate update();
  void resendWhole();
  // Everything as of the last update, by identity.
  const AccessibilityNode* find(std::uint64_t id) const;

  // Acts on a node as a person would; false when it is gone or does not support the action.
  // text is SET_TEXT's and SELECT_TEXT's; number is SCROLL_TO's offset (logical pixels) or
  // SCROLL_STEP's EngineScrollStep.
  bool perform(std::uint64_t id, EngineAccessibilityAction action, const std::string& text = {}, float number = 0);

  // A node of the tree is going away: its identity goes with it.
  void forget(const Node* node);

  static constexpr std::uint64_t kRootId = 1;

 private:
  std::uint64_t identityOf(const Node* source);
  Node* sourceOf(std::uint64_t id) const;

  Tree& tree_;
  std::unordered_map<const Node*, std::uint64_t> ids_;
  std::unordered_map<std::uint64_t, Node*> sources_;
  std::uint64_t nextId_ = kRootId + 1;
  std::unordered_map<std::uint64_t, AccessibilityNode> last_;
  std::vector<std::uint64_t> lastOrder_;
  bool sendWhole_ = true;
};

}  // namespace engine::ui
