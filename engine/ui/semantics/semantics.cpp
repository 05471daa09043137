/*
 * Turns annotated parts of the component tree into a flat list of semantics entries, and looks
 * entries up in it. An annotation node appends its own entry before its children are walked, so an
 * entry stands ahead of those nested in it and can be named by its index as their parent. The
 * collector carries the present parent and the clip through the walk. Actions are not copied into
 * the entries; they are fetched later from the source node.
 */
#include <ui/semantics/semantics.h>

#include <stdexcept>
#include <utility>

namespace engine::ui {

// These words also reach automation: a button labelled Save with no identifier of its own becomes
// "button:Save" in the accessibility tree, so changing a word changes such identifiers.
const char* semanticsRoleName(SemanticsRole role) {
  switch (role) {
    case SemanticsRole::Text:
      return "text";
    case SemanticsRole::Button:
      return "button";
    case SemanticsRole::CheckBox:
      return "checkbox";
    case SemanticsRole::TextField:
      return "textfield";
    case SemanticsRole::Image:
      return "image";
    case SemanticsRole::ScrollView:
      return "scrollview";
    case SemanticsRole::Group:
      return "group";
    case SemanticsRole::ListItem:
      return "listitem";
    case SemanticsRole::List:
      return "list";
    case SemanticsRole::Menu:
      return "menu";
    case SemanticsRole::MenuItem:
      return "menuitem";
  }
  return "?";
}

namespace {

// Depth first, the node itself included, and it stops at the first target that can take the focus
// now.
bool hasFocusTarget(const Node& node) {
  if (node.isFocusTarget() && node.canFocus()) return true;
  for (const auto& child : node.children()) {
    if (hasFocusTarget(*child)) return true;
  }
  return false;
}

class SemanticsAnnotationNode final : public SingleChildNode<Semantics> {
 public:
  // It takes input or describes its child: its layout is its child's.
  bool layoutChangedFrom(const Component*) const override { return false; }
  const SemanticsActions& actions() const { return config().info.actions; }

  void collectSemantics(SemanticsCollector& collector) override {
    const SemanticsInfo& info = config().info;
    SemanticsNode node;
    node.role = info.role;
    node.label = info.label;
    node.value = info.value;
    node.enabled = info.enabled;
    node.checked = info.checked;
    // An annotation counts as focused when the focus lies below it, so several nested entries can
    // be focused at once; readers of the list choose among them.
    node.focused = collector.focused && isAncestorOf(collector.focused);
    node.rect = globalRect();
    node.visibleRect = node.rect.intersected(collector.clip);
    node.description = info.description;
    node.obscured = info.obscured;
    node.liveRegion = info.liveRegion;
    node.identifier = info.identifier;
    node.headingLevel = info.headingLevel;
    node.describedBy = info.describedBy;
    node.highlighted = info.highlighted;
    node.selection = info.selection;
    node.caretAt = info.caretAt;
    node.focusable = hasFocusTarget(*this);
    // The entry is kept by index, not by reference: children append to the same vector, which may
    // move its elements.
    const std::size_t index = collector.add(*this, std::move(node));
    // Entries added during the walk below get this one as parent; the old value is put back
    // afterwards so that later siblings do not hang from this node.
    const int outer = std::exchange(collector.parent, static_cast<int>(index));
    Node::collectSemantics(collector);
    collector.parent = outer;
    const bool takesInnerText = info.role == SemanticsRole::Button || info.role == SemanticsRole::CheckBox ||
                                info.role == SemanticsRole::ListItem || info.role == SemanticsRole::Text ||
                                info.role == SemanticsRole::MenuItem;
    if (takesInnerText && info.label.empty()) {
      std::string label;
      // The walk has just ended, so all entries after index are descendants, at whatever depth.
      // Texts "Save" and "all" inside an unlabelled button give "Save all"; with no text inside,
      // the label stays empty.
      for (std::size_t i = index + 1; i < collector.nodes.size(); ++i) {
        if (collector.nodes[i].role != SemanticsRole::Text) continue;
        if (!label.empty()) label += ' ';
        label += collector.nodes[i].label;
      }
      collector.nodes[index].label = std::move(label);
    }
  }
};

}  // namespace

std::unique_ptr<Node> Semantics::createNode() const { return std::make_unique<SemanticsAnnotationNode>(); }

// Source and parent are set here, over whatever the caller left in them.
std::size_t SemanticsCollector::add(const Node& source, SemanticsNode node) {
  node.source = &source;
  node.parent = parent;
  nodes.push_back(std::move(node));
  return nodes.size() - 1;
}

// Null when source is not an annotation node, which callers must check before using an action.
const SemanticsActions* semanticsActionsOf(const Node& source) {
  if (auto* annotation = dynamic_cast<const SemanticsAnnotationNode*>(&source)) return &annotation->actions();
  return nullptr;
}

const SemanticsNode* SemanticsSnapshot::find(std::string_view label, std::optional<SemanticsRole> role) const {
  for (const SemanticsNode& node : nodes) {
    if (node.label == label && (!role || node.role == *role)) return &node;
  }
  return nullptr;
}

// The reference points into this snapshot's nodes, so it must not outlive them.
const SemanticsNode& SemanticsSnapshot::get(std::string_view label, std::optional<SemanticsRole> role) const {
  if (const SemanticsNode* node = find(label, role)) return *node;
  throw std::runtime_error("no " + std::string(role ? semanticsRoleName(*role) : "node") + " labelled \"" +
                           std::string(label) + "\" among:\n" + describe());
}

std::vector<SemanticsNode> SemanticsSnapshot::withRole(SemanticsRole role) const {
  std::vector<SemanticsNode> found;
  for (const SemanticsNode& node : nodes) {
    if (node.role == role) found.push_back(node);
  }
  return found;
}

std::string SemanticsSnapshot::describe() const {
  std::string out;
  for (const SemanticsNode& node : nodes) {
    out += std::string(semanticsRoleName(node.role)) + " \"" + node.label + "\"";
    if (!node.value.empty()) out += " value=\"" + node.value + "\"";
    if (!node.enabled) out += " disabled";
    // Tells whether the state is set before reading it: what cannot be checked prints neither
    // word.
    if (node.checked) out += *node.checked ? " checked" : " unchecked";
    if (node.focused) out += " focused";
    out += " at " + std::to_string(node.rect.x) + "," + std::to_string(node.rect.y) + " " +
           std::to_string(node.rect.width) + "x" + std::to_string(node.rect.height) + "\n";
  }
  return out;
}

}  // namespace engine::ui
