/*
 * Postpones building to layout: a rebuild only sets stale_, and performLayout then calls the
 * function, sets its result as the child and leaves the measuring to the base class.
 */
#include <ui/layout/constraints_builder.h>

#include <ui/core/node.h>

#include <optional>

namespace engine::ui {

namespace {

class ConstraintsBuilderNode final : public NodeFor<ConstraintsBuilder> {
 protected:
  // Nothing to build until the constraints are known; layout does it.
  void performRebuild() override { stale_ = true; }

  Size performLayout(const Constraints& c) override {
    if (stale_ || last_ != c) {
      // Both fields are set before the function runs, so a rebuild marked during the call stays
      // marked for the next layout.
      stale_ = false;
      last_ = c;
      ComponentRef self = componentRef();
      setChild(config().function(*this, c));
    }
    return Node::performLayout(c);
  }

 private:
  bool stale_ = true;
  std::optional<Constraints> last_;
};

}  // namespace

std::unique_ptr<Node> ConstraintsBuilder::createNode() const { return std::make_unique<ConstraintsBuilderNode>(); }

}  // namespace engine::ui
