// LayoutBuilder: builds its child from the constraints it is given at layout, so that a screen
// can lay itself out by the width it has (panels side by side on a wide window, stacked on a
// narrow one). The builder runs again whenever the constraints change or the place is rebuilt.
#pragma once

#include "build_context.h"
#include "component.h"
#include "constraints.h"

#include <functional>

namespace engine::ui {

class LayoutBuilder final : public Component {
 public:
  using Function = std::function<ComponentRef(BuildContext&, const Constraints&)>;
  explicit LayoutBuilder(Function function, Key key = {}) : Component(std::move(key)), function(std::move(function)) {}
  std::unique_ptr<Node> createNode() const override;

  const Function function;
};

inline ComponentRef layoutBuilder(LayoutBuilder::Function function) { return make<LayoutBuilder>(std::move(function)); }

}  // namespace engine::ui
