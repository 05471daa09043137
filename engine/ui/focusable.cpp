/*
 * Connects a Focusable to the focus manager: the node offers itself as a focus target and passes
 * focus changes, keys and text to its component's handlers.
 */
#include "focusable.h"

#include "node.h"
#include "tree.h"

namespace engine::ui {

namespace {

class FocusableNode final : public SingleChildNode<Focusable> {
 public:
  bool isFocusTarget() const override { return true; }
  bool canFocus() const override { return config().enabled; }

  void focusChanged(bool focused, bool byKeyboard) override {
    // A handler may rebuild the tree and replace this component; the local reference keeps the
    // running function alive until it returns.
    ComponentRef self = componentRef();
    if (config().handlers.onFocusChange) config().handlers.onFocusChange(focused, byKeyboard);
  }
  bool handleKey(const KeyEvent& event) override {
    ComponentRef self = componentRef();
    // Without a handler the key counts as unused.
    return config().handlers.onKey && config().handlers.onKey(event);
  }
  bool handleText(std::string_view utf8) override {
    ComponentRef self = componentRef();
    return config().handlers.onText && config().handlers.onText(utf8);
  }

 protected:
  void didMount() override {
    if (config().autofocus) tree().focus().requestFocus(this);
  }
};

}  // namespace

std::unique_ptr<Node> Focusable::createNode() const { return std::make_unique<FocusableNode>(); }

}  // namespace engine::ui
