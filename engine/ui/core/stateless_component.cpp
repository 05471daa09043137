#include <ui/core/stateless_component.h>

#include <ui/core/node.h>

namespace engine::ui {

namespace {

class StatelessNode final : public Node {
 protected:
  // Its layout is its child's.
  bool layoutChangedFrom(const Component*) const override { return false; }

  void performRebuild() override {
    // Held for the call: the build may replace this node's component by way of a parent.
    ComponentRef self = componentRef();
    setChild(static_cast<const StatelessComponent&>(*self).build(*this));
  }
};

}  // namespace

std::unique_ptr<Node> StatelessComponent::createNode() const { return std::make_unique<StatelessNode>(); }

}  // namespace engine::ui
