// Ambient<T>: data that a component provides to everything below it (the theme, the default
// text style, the app-wide message host), found from a build context with find<T>().
//
// A place that reads the value is rebuilt when the provider's value changes (by ==, where T
// has it; otherwise whenever the provider gets a new component).
#pragma once

#include <ui/core/component.h>
#include <ui/core/node.h>

#include <concepts>
#include <typeinfo>
#include <vector>

namespace engine::ui {

class AmbientComponentBase : public Component {
 public:
  explicit AmbientComponentBase(ComponentRef child, Key key = {})
      : Component(std::move(key)), child(std::move(child)) {}
  virtual const std::type_info& valueType() const = 0;
  virtual std::size_t valueTypeHash() const = 0;
  virtual const void* value() const = 0;
  virtual bool differsFrom(const AmbientComponentBase& old) const = 0;
  std::unique_ptr<Node> createNode() const override;

  const ComponentRef child;
};

template <class T>
class Ambient final : public AmbientComponentBase {
 public:
  Ambient(T value, ComponentRef child, Key key = {})
      : AmbientComponentBase(std::move(child), std::move(key)), data(std::move(value)) {}
  const std::type_info& valueType() const override { return typeid(T); }
  std::size_t valueTypeHash() const override { return BuildPlace::typeHash<T>(); }
  const void* value() const override { return &data; }
  bool differsFrom(const AmbientComponentBase& old) const override {
    if constexpr (std::equality_comparable<T>) {
      return !(static_cast<const Ambient&>(old).data == data);
    } else {
      return true;
    }
  }

  const T data;
};

template <class T>
ComponentRef provide(T value, ComponentRef child) {
  return make<Ambient<T>>(std::move(value), std::move(child));
}

class AmbientNode final : public Node {
 public:
  AmbientNode() { setKind(NodeKind::Ambient); }
  // Whether this provides a value of the type: by hash first, which settles nearly every miss.
  bool provides(const std::type_info& type, std::size_t typeHash) const {
    return config().valueTypeHash() == typeHash && config().valueType() == type;
  }
  const void* value() const { return config().value(); }
  void addDependent(Node* node) { dependents_.push_back(node); }
  void removeDependent(Node* node) { std::erase(dependents_, node); }

 protected:
  // Its layout is its child's.
  bool layoutChangedFrom(const Component*) const override { return false; }
  void performRebuild() override { setChild(config().child); }
  void didUpdate(const Component& old) override {
    if (config().differsFrom(static_cast<const AmbientComponentBase&>(old))) {
      for (Node* dependent : dependents_) dependent->markNeedsBuild();
    }
  }

 private:
  const AmbientComponentBase& config() const { return static_cast<const AmbientComponentBase&>(component()); }
  std::vector<Node*> dependents_;
};

inline std::unique_ptr<Node> AmbientComponentBase::createNode() const { return std::make_unique<AmbientNode>(); }

}  // namespace engine::ui
