// ConstraintsBuilder: builds its child from the constraints it is given at layout, so that a screen
// can lay itself out by the width it has (panels side by side on a wide window, stacked on a
// narrow one). The builder runs again whenever the constraints change or the place is rebuilt.
#pragma once

#include <ui/core/build_place.h>
#include <ui/core/component.h>
#include <ui/core/constraints.h>

#include <functional>

namespace engine::ui {

class ConstraintsBuilder final : public Component {
 public:
  using Function = std::function<ComponentRef(BuildPlace&, const Constraints&)>;
  explicit ConstraintsBuilder(Function function, Key key = {}) : Component(std::move(key)), function(std::move(function)) {}
  std::unique_ptr<Node> createNode() const override;

  const Function function;
};

inline ComponentRef constraintsBuilder(ConstraintsBuilder::Function function) { return make<ConstraintsBuilder>(std::move(function)); }

}  // namespace engine::ui
