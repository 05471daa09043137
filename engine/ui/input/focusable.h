// Focusable: a child that can hold the keyboard focus, with what it does with keys and text.
//
// onKey and onText return true when they used the event; an unused key goes on to the
// ancestors (a scroller answers Page Down), an unused Tab moves focus. onFocusChange is the
// hook for a focus indicator: byKeyboard tells a Tab from a click.
#pragma once

#include <ui/core/component.h>
#include <ui/core/input_events.h>

#include <functional>
#include <string_view>

namespace engine::ui {

class Node;

// Lets a state give the focus to the Focusable it built (a field taking the focus back when
// its menu closes). The state owns it; the Focusable's node attaches itself while mounted.
class FocusLink {
 public:
  FocusLink() = default;
  FocusLink(const FocusLink&) = delete;
  FocusLink& operator=(const FocusLink&) = delete;

  // Nothing happens while no node is attached or the node cannot take focus.
  void requestFocus(bool byKeyboard = false) const;

 private:
  friend class FocusableNode;
  Node* node_ = nullptr;
};

struct FocusHandlers {
  std::function<bool(const KeyEvent&)> onKey = {};
  std::function<bool(std::string_view utf8)> onText = {};
  std::function<void(bool focused, bool byKeyboard)> onFocusChange = {};
};

class Focusable final : public Component {
 public:
  Focusable(FocusHandlers handlers, ComponentRef child, bool enabled = true, bool autofocus = false, Key key = {},
            FocusLink* link = nullptr)
      : Component(std::move(key)),
        handlers(std::move(handlers)),
        child(std::move(child)),
        enabled(enabled),
        autofocus(autofocus),
        link(link) {}
  std::unique_ptr<Node> createNode() const override;

  const FocusHandlers handlers;
  const ComponentRef child;
  // A disabled component is skipped by Tab and cannot be given focus. One disabled while it has
  // focus keeps it (its own handlers decide to ignore keys meanwhile), so that a button that is
  // disabled while its action runs is still focused when it comes back, and Tab goes on from it.
  const bool enabled;
  const bool autofocus;
  FocusLink* const link;  // not owned; may be null
};

inline ComponentRef focusable(FocusHandlers handlers, ComponentRef child, bool enabled = true) {
  return make<Focusable>(std::move(handlers), std::move(child), enabled);
}

}  // namespace engine::ui
