#include <ui/semantics/accessibility_tree.h>

#include <ui/core/node.h>
#include <ui/core/tree.h>
#include <ui/core/ui_services.h>
#include <ui/text_entry/text_editing.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include <unordered_set>

namespace engine::ui {

namespace {

std::optional<ScrollStep> scrollStepOf(float number) {
  switch (static_cast<int>(number)) {
    case ENGINE_SCROLL_LARGE_DECREMENT:
      return ScrollStep::PageBack;
    case ENGINE_SCROLL_SMALL_DECREMENT:
      return ScrollStep::LineBack;
    case ENGINE_SCROLL_SMALL_INCREMENT:
      return ScrollStep::LineForward;
    case ENGINE_SCROLL_LARGE_INCREMENT:
      return ScrollStep::PageForward;
    default:
      return std::nullopt;
  }
}

// Roles whose inner texts are their name: nothing below them is a node of its own.
bool isLeaf(SemanticsRole role) {
  switch (role) {
    case SemanticsRole::Group:
    case SemanticsRole::ScrollView:
    case SemanticsRole::List:
    case SemanticsRole::Menu:
      return false;
    default:
      return true;
  }
}

Node* focusTargetIn(Node& node) {
  if (node.isFocusTarget() && node.canFocus()) return &node;
  for (const auto& child : node.children()) {
    if (Node* found = focusTargetIn(*child)) return found;
  }
  return nullptr;
}

// The identifier the node's component gave, else one made of its role and label; a second
// node with the same one gets a number after it, in reading order, so that each is unique.
std::string uniqueIdentifier(const SemanticsNode& s, std::unordered_map<std::string, std::uint64_t>& taken,
                             std::uint64_t id) {
  const std::string base = s.identifier.empty() ? std::string(semanticsRoleName(s.role)) + ":" + s.label : s.identifier;
  std::string identifier = base;
  for (int n = 2; taken.contains(identifier); ++n) identifier = base + "#" + std::to_string(n);
  taken.emplace(identifier, id);
  return identifier;
}

// A field's shown text with its selection and caret stops in code points. A password's shown
// text is bullets already; it is made of bullets here again so that nothing else can pass.
AccessibilityText textOf(const SemanticsNode& s) {
  AccessibilityText t;
  const std::string& shown = s.value;
  const std::size_t count = editing::codePointCount(shown, shown.size());
  t.shown = s.obscured ? editing::obscure(std::string(count, 'x')) : shown;
  const TextSelection selection = s.selection.value_or(TextSelection::caret(shown.size()));
  t.anchor = editing::codePointCount(shown, std::min(selection.base, shown.size()));
  t.caret = editing::codePointCount(shown, std::min(selection.extent, shown.size()));
  t.line = s.rect;
  t.stops.reserve(count + 1);
  for (std::size_t i = 0; i <= count; ++i) {
    const std::size_t offset = editing::offsetOfCodePoint(shown, i);
    if (s.caretAt) {
      const Rect caret = s.caretAt(offset);
      if (i == 0) t.line = {s.rect.x, caret.y, s.rect.width, caret.height};
      t.stops.push_back(caret.x);
    } else {
      t.stops.push_back(s.rect.x);
    }
  }
  return t;
}

// The items of each list and menu learn where they stand among their kind.
void numberSets(std::unordered_map<std::uint64_t, AccessibilityNode>& nodes) {
  for (auto& [id, node] : nodes) {
    const SemanticsRole item = node.role == SemanticsRole::List   ? SemanticsRole::ListItem
                               : node.role == SemanticsRole::Menu ? SemanticsRole::MenuItem
                                                                  : SemanticsRole::Group;
    if (item == SemanticsRole::Group) continue;
    std::vector<AccessibilityNode*> items;
    for (std::uint64_t child : node.children) {
      auto c = nodes.find(child);
      if (c != nodes.end() && c->second.role == item) items.push_back(&c->second);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
      items[i]->positionInSet = static_cast<int>(i + 1);
      items[i]->sizeOfSet = static_cast<int>(items.size());
    }
  }
}

}  // namespace

AccessibilityTree::AccessibilityTree(Tree& tree) : tree_(tree) {
  tree_.setAccessibility(this);
  tree_.services().collectAnnouncements(true);
}

AccessibilityTree::~AccessibilityTree() {
  tree_.services().collectAnnouncements(false);
  tree_.setAccessibility(nullptr);
}

void AccessibilityTree::resendWhole() { sendWhole_ = true; }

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

void AccessibilityTree::forget(const Node* node) {
  auto it = ids_.find(node);
  if (it == ids_.end()) return;
  sources_.erase(it->second);
  ids_.erase(it);
}

const AccessibilityNode* AccessibilityTree::find(std::uint64_t id) const {
  auto it = last_.find(id);
  return it == last_.end() ? nullptr : &it->second;
}

AccessibilityUpdate AccessibilityTree::update() {
  const SemanticsSnapshot snapshot = tree_.semantics();
  const std::vector<SemanticsNode>& all = snapshot.nodes;

  std::unordered_map<std::uint64_t, AccessibilityNode> now;
  // Reading order: updates list their nodes in it, so that what changed in one frame is told in
  // the same order every time.
  std::vector<std::uint64_t> order{kRootId};
  AccessibilityNode& root = now[kRootId];
  root.id = kRootId;
  root.bounds = {0, 0, tree_.windowSize().width, tree_.windowSize().height};

  // For each semantics node: the accessibility node its children hang from (0 when they are
  // hidden inside a leaf).
  std::vector<std::uint64_t> container(all.size(), 0);
  std::uint64_t focusedId = 0;
  std::unordered_map<std::string, std::uint64_t> byIdentifier;
  std::vector<std::pair<std::uint64_t, std::string>> described;
  std::unordered_map<std::uint64_t, std::uint64_t> highlightedIn;  // menu -> its highlighted item
  for (std::size_t i = 0; i < all.size(); ++i) {
    const SemanticsNode& s = all[i];
    const std::uint64_t parentId = s.parent < 0 ? kRootId : container[static_cast<std::size_t>(s.parent)];
    if (parentId == 0) continue;  // inside a leaf
    if (s.role == SemanticsRole::Group && s.label.empty()) {
      container[i] = parentId;
      continue;
    }
    const std::uint64_t id = identityOf(s.source);
    container[i] = isLeaf(s.role) ? 0 : id;
    AccessibilityNode& n = now[id];
    order.push_back(id);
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
    n.headingLevel = s.headingLevel;
    n.automationId = uniqueIdentifier(s, byIdentifier, id);
    if (!s.describedBy.empty()) described.emplace_back(id, s.describedBy);
    if (s.role == SemanticsRole::TextField) n.text = textOf(s);
    if (s.highlighted && s.role == SemanticsRole::MenuItem) highlightedIn[parentId] = id;
    // The deepest node that holds the focus is the focused one; those around it only contain it.
    if (s.focused) focusedId = id;
    now[parentId].children.push_back(id);
  }
  for (const auto& [id, identifier] : described) {
    if (auto it = byIdentifier.find(identifier); it != byIdentifier.end()) now[id].describedBy = it->second;
  }
  numberSets(now);
  // In an open menu the item the keys stand on is what has the focus, as in a system menu.
  if (auto it = highlightedIn.find(focusedId); it != highlightedIn.end()) focusedId = it->second;
  if (focusedId) now[focusedId].states.focused = true;

  AccessibilityUpdate update;
  update.rootId = kRootId;
  update.focusedId = focusedId;
  update.whole = sendWhole_;
  for (std::uint64_t id : order) {
    const AccessibilityNode& node = now[id];
    if (sendWhole_) {
      update.changed.push_back(node);
      continue;
    }
    auto before = last_.find(id);
    if (before == last_.end() || !(before->second == node)) update.changed.push_back(node);
  }
  for (std::uint64_t id : lastOrder_) {
    if (!now.contains(id)) update.removed.push_back(id);
  }
  update.announcements = tree_.services().takeAnnouncements();
  // Identities of nodes still mounted but no longer reported (hidden in a leaf) stay theirs.
  sendWhole_ = false;
  last_ = std::move(now);
  lastOrder_ = std::move(order);
  return update;
}

bool AccessibilityTree::perform(std::uint64_t id, EngineAccessibilityAction action, const std::string& text,
                                float number) {
  Node* source = sourceOf(id);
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
    case ENGINE_A11Y_ACTION_SELECT_TEXT: {
      if (!actions || !actions->selectText) return false;
      std::size_t anchor = 0, caret = 0;
      if (std::sscanf(text.c_str(), "%zu %zu", &anchor, &caret) != 2) return false;
      actions->selectText(anchor, caret);
      return true;
    }
    case ENGINE_A11Y_ACTION_FOCUS: {
      Node* target = focusTargetIn(*source);
      if (!target) return false;
      tree_.focus().requestFocus(target, true);
      return true;
    }
    case ENGINE_A11Y_ACTION_SCROLL_INTO_VIEW: {
      for (Node* n = source->parent(); n; n = n->parent()) {
        if (n->isScroller()) n->revealRect(source->globalRect());
      }
      return true;
    }
    case ENGINE_A11Y_ACTION_SCROLL_TO: {
      auto* scroller = dynamic_cast<SemanticsScrollTarget*>(source);
      if (!scroller) return false;
      scroller->scrollToOffset(number);
      return true;
    }
    case ENGINE_A11Y_ACTION_SCROLL_STEP: {
      auto* scroller = dynamic_cast<SemanticsScrollTarget*>(source);
      const std::optional<ScrollStep> step = scrollStepOf(number);
      if (!scroller || !step) return false;
      scroller->scrollByStep(*step);
      return true;
    }
  }
  return false;
}

}  // namespace engine::ui
