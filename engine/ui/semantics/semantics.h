// Semantics: what each part of the screen is to a person, apart from how it looks: a role, a
// label, a value, its enabled, checked and focused flags and where it is. Tests find and use
// components through it ("tap the button labelled Save"); a screen reader would read it.
//
// The Semantics component annotates its subtree; texts describe themselves. A button or check
// box without an explicit label takes the texts inside it, joined by spaces.
#pragma once

#include <ui/core/component.h>
#include <ui/core/constraints.h>
#include <ui/core/node.h>
#include <ui/text_entry/text_editing_value.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

enum class SemanticsRole {
  Text,
  Button,
  CheckBox,
  TextField,
  Image,
  ScrollView,
  Group,
  ListItem,
  List,
  Menu,
  MenuItem
};

const char* semanticsRoleName(SemanticsRole role);

// What a person can ask of a node besides reading it: assistive software acts through these.
struct SemanticsActions {
  std::function<void()> activate = {};                   // press, or toggle what can be checked
  std::function<void(const std::string&)> setText = {};  // replace a field's whole text
  // select a field's text from anchor to caret, in code points
  std::function<void(std::size_t anchor, std::size_t caret)> selectText = {};
};

struct SemanticsInfo {
  SemanticsRole role = SemanticsRole::Group;
  std::string label = {};
  std::string value = {};
  bool enabled = true;
  std::optional<bool> checked = {};  // set for what can be checked
  std::string description = {};      // a field's hint, a row's secondary line
  bool obscured = false;             // a password: its value is never read out
  bool liveRegion = false;           // changes are announced without taking focus
  // What automation finds the node by, the same in every run; empty: made from role and label.
  std::string identifier = {};
  int headingLevel = 0;          // 1 for the title of a page, 2 for a panel's, 0 for no heading
  std::string describedBy = {};  // the identifier of the node whose text explains this one
  bool highlighted = false;      // a menu's item that the keys or the pointer stand on
  // A field's selection, in bytes of value, and where the caret before a byte offset of value
  // stands in the window (a line's height), so that its text can be read and followed.
  std::optional<TextSelection> selection = {};
  std::function<Rect(std::size_t)> caretAt = {};
  SemanticsActions actions = {};
};

// Where a scroller stands, for those who scroll without seeing.
struct SemanticsScroll {
  float offset = 0;
  float maxOffset = 0;
  float viewport = 0;
  friend bool operator==(const SemanticsScroll&, const SemanticsScroll&) = default;
};

// The steps a scroller takes of its own accord: a line (an arrow key) and a page (Page Down).
enum class ScrollStep { PageBack, LineBack, LineForward, PageForward };

// A scroller that assistive software can move: the node that reports a ScrollView. A reader
// asks for its steps rather than working out how far they go, so that they stay the scroller's.
class SemanticsScrollTarget {
 public:
  virtual void scrollToOffset(float offset) = 0;
  virtual void scrollByStep(ScrollStep step) = 0;

 protected:
  ~SemanticsScrollTarget() = default;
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
  std::string description;
  bool obscured = false;
  bool liveRegion = false;
  bool focusable = false;
  std::string identifier;
  int headingLevel = 0;
  std::string describedBy;
  bool highlighted = false;
  std::optional<TextSelection> selection;
  std::function<Rect(std::size_t)> caretAt;
  std::optional<SemanticsScroll> scroll;
  // The node that reported this one, and the index of the enclosing reported node (-1 at the
  // top). Valid only until the tree next changes; accessibility keys its identities on it.
  const Node* source = nullptr;
  int parent = -1;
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
  int parent = -1;  // the reported node that encloses what is collected now

  // Appends a node reported by source, under the present parent, and returns its index.
  std::size_t add(const Node& source, SemanticsNode node);
};

// The actions of the node that an annotation reported, if it is one.
const SemanticsActions* semanticsActionsOf(const Node& source);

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
