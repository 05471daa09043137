// StatelessComponent: a component made only of other components, built from its own settings
// and the ambient data it reads. Builder is the inline form, for a build context on the spot.
#pragma once

#include <ui/core/build_place.h>
#include <ui/core/component.h>

#include <functional>

namespace engine::ui {

class StatelessComponent : public Component {
 public:
  using Component::Component;
  virtual ComponentRef build(BuildPlace& context) const = 0;
  std::unique_ptr<Node> createNode() const override;
};

class Builder final : public StatelessComponent {
 public:
  using Function = std::function<ComponentRef(BuildPlace&)>;
  explicit Builder(Function function, Key key = {})
      : StatelessComponent(std::move(key)), function(std::move(function)) {}
  ComponentRef build(BuildPlace& context) const override { return function(context); }

  const Function function;
};

inline ComponentRef builder(Builder::Function function) { return make<Builder>(std::move(function)); }

}  // namespace engine::ui
