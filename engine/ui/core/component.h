// Component: an immutable description of a piece of the screen.
//
// Components are cheap to make and are made anew on every build; they are shared, never
// changed, and carry no state. What persists between builds lives in the tree's nodes (see
// node.h), which a component creates once and then only updates with its successors of the
// same type and key. Subclasses keep their settings in public const-after-construction
// members; the free functions beside each kind (row, padding, text…) are the usual way to
// make them.
#pragma once

#include <ui/core/key.h>

#include <memory>
#include <utility>
#include <vector>

namespace engine::ui {

class Node;
class Component;

using ComponentRef = std::shared_ptr<const Component>;
using Children = std::vector<ComponentRef>;

class Component {
 public:
  explicit Component(Key key = {}) : key_(std::move(key)) {}
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  const Key& key() const { return key_; }
  // The node that holds this kind of component in the tree; the tree mounts it.
  virtual std::unique_ptr<Node> createNode() const = 0;

 private:
  Key key_;
};

template <class C, class... Args>
std::shared_ptr<const C> make(Args&&... args) {
  return std::make_shared<const C>(std::forward<Args>(args)...);
}

}  // namespace engine::ui
