/*
 * Turns the semantics the tree reports into numbered nodes for assistive software, and requests on
 * those numbers back into calls on the tree. update() builds the new set from scratch, compares it
 * with last_ and then replaces last_, so only differences go out unless sendWhole_ is set.
 * perform() accepts an identity only while it is in that last set and its node is mounted. ids_
 * and sources_ mirror each other and must change together; forget() has to run before a node dies,
 * or they keep dangling pointers.
 */
#include "accessibility_tree.h"

#include "node.h"
#include "tree.h"

#include <unordered_set>

namespace engine::ui {

namespace {

// Roles whose inner texts are their name: nothing below them is a node of its own.
bool isLeaf(SemanticsRole role) {
  switch (role) {
    case SemanticsRole::Group:
    case SemanticsRole::ScrollView:
      return false;
    // A new role that can hold other nodes needs a case above; here its descendants would drop out
    // of the updates.
    default:
      return true;
  }
}

// Depth first, the node itself before its children, since the node that reports the semantics may
// only wrap the one that takes the focus.
Node* focusTargetIn(Node& node) {
  if (node.isFocusTarget() && node.canFocus()) return &node;
  for (const auto& child : node.children()) {
    if (Node* found = focusTargetIn(*child)) return found;
  }
  return nullptr;
}

}  // namespace

AccessibilityTree::AccessibilityTree(Tree& tree) : tree_(tree) { tree_.setAccessibility(this); }

AccessibilityTree::~AccessibilityTree() { tree_.setAccessibility(nullptr); }

void AccessibilityTree::resendWhole() { sendWhole_ = true; }

// Numbers start at 2, after the root's, and nextId_ only grows: with 2 and 3 given out and 2
// forgotten, the next node gets 4.
std::uint64_t AccessibilityTree::identityOf(const Node* source) {
  auto [it, added] = ids_.try_emplace(source, nextId_);
  if (added) {
    sources_.emplace(nextId_, const_cast<Node*>(source));
    ++nextId_;
  }
  return it->second;
}

Node* AccessibilityTree::sourceOf(std::uint64_t id) const {
  auto it = sources_.find(id);
  return it == sources_.end() ? nullptr : it->second;
}

// last_ is left alone, so the next update still lists the identity as removed. Erasing the pointer
// also keeps a later node at the same address from inheriting it.
void AccessibilityTree::forget(const Node* node) {
  auto it = ids_.find(node);
  if (it == ids_.end()) return;
  sources_.erase(it->second);
  ids_.erase(it);
}

// The pointer is good until the next update, which replaces last_.
const AccessibilityNode* AccessibilityTree::find(std::uint64_t id) const {
  auto it = last_.find(id);
  return it == last_.end() ? nullptr : &it->second;
}

AccessibilityUpdate AccessibilityTree::update() {
  const SemanticsSnapshot snapshot = tree_.semantics();
  const std::vector<SemanticsNode>& all = snapshot.nodes;

  std::unordered_map<std::uint64_t, AccessibilityNode> now;
  AccessibilityNode& root = now[kRootId];
  root.id = kRootId;
  root.bounds = {0, 0, tree_.windowSize().width, tree_.windowSize().height};

  // For each semantics node: the accessibility node its children hang from (0 when they are
  // hidden inside a leaf).
  std::vector<std::uint64_t> container(all.size(), 0);
  std::uint64_t focusedId = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const SemanticsNode& s = all[i];
    // Parents must come before their children in the snapshot. A button at index 3 leaves
    // container[3] at 0, so its text is skipped and keeps 0 too, which hides whatever lies below
    // that.
    const std::uint64_t parentId = s.parent < 0 ? kRootId : container[static_cast<std::size_t>(s.parent)];
    if (parentId == 0) continue;  // inside a leaf
    if (s.role == SemanticsRole::Group && s.label.empty()) {
      container[i] = parentId;
      continue;
    }
    const std::uint64_t id = identityOf(s.source);
    container[i] = isLeaf(s.role) ? 0 : id;
    AccessibilityNode& n = now[id];
    n.id = id;
    n.role = s.role;
    n.name = s.label;
    n.value = s.obscured ? std::string() : s.value;
    n.description = s.description;
    n.states = {.enabled = s.enabled,
                .focusable = s.focusable,
                .checked = s.checked,
                .password = s.obscured,
                .readOnly = s.role == SemanticsRole::TextField && !s.enabled,
                .offscreen = s.visibleRect.empty(),
                .liveRegion = s.liveRegion};
    n.bounds = s.rect;
    n.scroll = s.scroll;
    // The deepest node that holds the focus is the focused one; those around it only contain it.
    if (s.focused) focusedId = id;
    now[parentId].children.push_back(id);
  }
  // Without the test, now[0] would add a node that nobody reported.
  if (focusedId) now[focusedId].states.focused = true;

  AccessibilityUpdate update;
  update.rootId = kRootId;
  update.focusedId = focusedId;
  update.whole = sendWhole_;
  for (auto& [id, node] : now) {
    if (sendWhole_) {
      update.changed.push_back(node);
      continue;
    }
    auto before = last_.find(id);
    // A child that only changes places alters its parent's list, so the parent is sent and the
    // child is not.
    if (before == last_.end() || !(before->second == node)) update.changed.push_back(node);
  }
  for (const auto& entry : last_) {
    if (!now.contains(entry.first)) update.removed.push_back(entry.first);
  }
  // Identities of nodes still mounted but no longer reported (hidden in a leaf) stay theirs.
  sendWhole_ = false;
  last_ = std::move(now);
  return update;
}

bool AccessibilityTree::perform(std::uint64_t id, EngineAccessibilityAction action, const std::string& text,
                                float offset) {
  Node* source = sourceOf(id);
  // A mounted node can keep its identity while unreported, so both are checked. The root has no
  // source and takes no action.
  if (!source || !last_.contains(id)) return false;
  const SemanticsActions* actions = semanticsActionsOf(*source);
  switch (action) {
    case ENGINE_A11Y_ACTION_INVOKE:
      if (!actions || !actions->activate) return false;
      actions->activate();
      return true;
    case ENGINE_A11Y_ACTION_SET_TEXT:
      if (!actions || !actions->setText) return false;
      actions->setText(text);
      return true;
    case ENGINE_A11Y_ACTION_FOCUS: {
      Node* target = focusTargetIn(*source);
      if (!target) return false;
      tree_.focus().requestFocus(target, true);
      return true;
    }
    case ENGINE_A11Y_ACTION_SCROLL_INTO_VIEW: {
      for (Node* n = source->parent(); n; n = n->parent()) {
        // Goes from the innermost scroller outwards and reads the rectangle again for each, as an
        // inner one may have moved it.
        if (n->isScroller()) n->revealRect(source->globalRect());
      }
      return true;
    }
    case ENGINE_A11Y_ACTION_SCROLL_TO: {
      auto* scroller = dynamic_cast<SemanticsScrollTarget*>(source);
      if (!scroller) return false;
      scroller->scrollToOffset(offset);
      return true;
    }
  }
  return false;
}

}  // namespace engine::ui
