/*
 * Ties a mutable state object to a node, which creates it on mount, hands it component updates,
 * builds its child from it and disposes it on unmount. The state reaches back through node_; while
 * that is null, context and componentBase throw and markNeedsBuild does nothing.
 */
#include <ui/core/stateful_component.h>

#include <ui/core/node.h>

#include <stdexcept>

namespace engine::ui {

class StatefulNode final : public Node {
 public:
  StateBase& state() { return *state_; }

 protected:
  // Its layout is its child's.
  bool layoutChangedFrom(const Component*) const override { return false; }
  void didMount() override {
    state_ = static_cast<const StatefulComponent&>(component()).createState();
    // Set before initState, so that the state can use its context there.
    state_->node_ = this;
    state_->initState();
  }
  void didUpdate(const Component& old) override { state_->didUpdateComponent(old); }
  void performRebuild() override {
    ComponentRef self = componentRef();
    setChild(state_->build(*this));
  }
  void willUnmount() override {
    state_->dispose();
    // Cleared after dispose, which may still need it.
    state_->node_ = nullptr;
  }

 private:
  std::unique_ptr<StateBase> state_;
};

std::unique_ptr<Node> StatefulComponent::createNode() const { return std::make_unique<StatefulNode>(); }

BuildPlace& StateBase::context() const {
  if (!node_) throw std::logic_error("the state has been disposed");
  return *node_;
}

const Component& StateBase::componentBase() const {
  if (!node_) throw std::logic_error("the state has been disposed");
  return node_->component();
}

void StateBase::markNeedsBuild() {
  // A change after dispose (a task that finished late) has nothing left to show.
  if (node_) node_->markNeedsBuild();
}

}  // namespace engine::ui
