// Semantics: what each part of the screen is to a person, apart from how it looks: a role, a
// label, a value, its enabled, checked and focused flags and where it is. Tests find and use
// components through it ("tap the button labelled Save"); a screen reader would read it.
//
// The Semantics component annotates its subtree; texts describe themselves. A button or check
// box without an explicit label takes the texts inside it, joined by spaces.
#pragma once

#include "component.h"
#include "constraints.h"
#include "node.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

enum class SemanticsRole { Text, Button, CheckBox, TextField, Image, ScrollView, Group };

struct SemanticsInfo {
  SemanticsRole role = SemanticsRole::Group;
  std::string label = {};
  std::string value = {};
  bool enabled = true;
  std::optional<bool> checked = {};  // set for what can be checked
};

struct SemanticsNode {
  SemanticsRole role = SemanticsRole::Group;
  std::string label;
  std::string value;
  bool enabled = true;
  std::optional<bool> checked;
  bool focused = false;
  Rect rect;         // in the window, logical pixels
  Rect visibleRect;  // the part not clipped away by scrolling
  Point center() const { return {visibleRect.x + visibleRect.width / 2, visibleRect.y + visibleRect.height / 2}; }
};

// Collected in tree order, which is reading order.
class SemanticsSnapshot {
 public:
  std::vector<SemanticsNode> nodes;

  // The first node with exactly this label (and role, when given); null when there is none.
  const SemanticsNode* find(std::string_view label, std::optional<SemanticsRole> role = std::nullopt) const;
  // As find, but a missing node is an error whose message lists what there is.
  const SemanticsNode& get(std::string_view label, std::optional<SemanticsRole> role = std::nullopt) const;
  // Copies, in reading order, so that the result may outlive the snapshot.
  std::vector<SemanticsNode> withRole(SemanticsRole role) const;
  std::string describe() const;
};

struct SemanticsCollector {
  std::vector<SemanticsNode> nodes;
  Rect clip;
  const Node* focused = nullptr;
};

class Semantics final : public Component {
 public:
  Semantics(SemanticsInfo info, ComponentRef child, Key key = {})
      : Component(std::move(key)), info(std::move(info)), child(std::move(child)) {}
  std::unique_ptr<Node> createNode() const override;

  const SemanticsInfo info;
  const ComponentRef child;
};

inline ComponentRef semantics(SemanticsInfo info, ComponentRef child) {
  return make<Semantics>(std::move(info), std::move(child));
}

}  // namespace engine::ui
