/*
 * Passes focus changes, keys and text to a Focusable's handlers, and lets the owner of a FocusLink
 * reach the mounted node. The link holds a bare node pointer, so the node sets it on mounting,
 * moves to the new link when an update brings one, and clears it on unmounting.
 */
#include <ui/input/focusable.h>

#include <ui/core/node.h>
#include <ui/core/tree.h>

namespace engine::ui {

void FocusLink::requestFocus(bool byKeyboard) const {
  if (node_) node_->tree().focus().requestFocus(node_, byKeyboard);
}

class FocusableNode final : public SingleChildNode<Focusable> {
 public:
  // It takes input or describes its child: its layout is its child's.
  bool layoutChangedFrom(const Component*) const override { return false; }
  bool isFocusTarget() const override { return true; }
  bool canFocus() const override { return config().enabled; }

  void focusChanged(bool focused, bool byKeyboard) override {
    ComponentRef self = componentRef();
    if (config().handlers.onFocusChange) config().handlers.onFocusChange(focused, byKeyboard);
  }
  bool handleKey(const KeyEvent& event) override {
    ComponentRef self = componentRef();
    return config().handlers.onKey && config().handlers.onKey(event);
  }
  bool handleText(std::string_view utf8) override {
    ComponentRef self = componentRef();
    return config().handlers.onText && config().handlers.onText(utf8);
  }

 protected:
  void didMount() override {
    // Attached before focus is requested, so the link already works if a focus handler uses it.
    attach(config().link);
    if (config().autofocus) tree().focus().requestFocus(this);
  }
  void didUpdate(const Component& old) override {
    FocusLink* previous = static_cast<const Focusable&>(old).link;
    if (previous != config().link) {
      detach(previous);
      attach(config().link);
    }
  }
  void willUnmount() override { detach(config().link); }

 private:
  void attach(FocusLink* link) {
    if (link) link->node_ = this;
  }
  void detach(FocusLink* link) {
    // Another node may have taken the link over: if B attached after A, A's unmounting must leave
    // B in place.
    if (link && link->node_ == this) link->node_ = nullptr;
  }
};

std::unique_ptr<Node> Focusable::createNode() const { return std::make_unique<FocusableNode>(); }

}  // namespace engine::ui
