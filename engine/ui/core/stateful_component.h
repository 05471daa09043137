// StatefulComponent and its State: a component whose node keeps a mutable state object.
//
// The state is created when the component first takes its place, lives as long as a component
// of the same type and key stays there, and is disposed when the place goes away. Its build
// turns the present state into components. setState(change) applies the change at once,
// marks the place for rebuild and asks for a frame; however many changes come before that
// frame, the place is rebuilt once, just before painting.
//
//   class Counter : public StatefulComponent {
//     std::unique_ptr<StateBase> createState() const override { return std::make_unique<CounterState>(); }
//   };
//   class CounterState : public State<Counter> {
//     ComponentRef build(BuildPlace&) override { … setState([&] { ++count; }) … }
//   };
#pragma once

#include <ui/core/build_place.h>
#include <ui/core/component.h>

#include <memory>
#include <utility>

namespace engine::ui {

class StatefulNode;

class StateBase {
 public:
  virtual ~StateBase() = default;

  // After the state is attached to its place, before its first build.
  virtual void initState() {}
  // The place received a new component of the same type and key.
  virtual void didUpdateComponent(const Component& /*old*/) {}
  virtual ComponentRef build(BuildPlace& context) = 0;
  // The place goes away; release what the state holds. The state is destroyed right after.
  virtual void dispose() {}

  template <class Change>
  void setState(Change&& change) {
    std::forward<Change>(change)();
    markNeedsBuild();
  }
  void setState() { markNeedsBuild(); }

  // False once disposed: an action that outlived its screen checks this before touching it.
  bool mounted() const { return node_ != nullptr; }
  BuildPlace& context() const;

 protected:
  const Component& componentBase() const;

 private:
  friend class StatefulNode;
  void markNeedsBuild();
  StatefulNode* node_ = nullptr;
};

template <class C>
class State : public StateBase {
 protected:
  const C& component() const { return static_cast<const C&>(componentBase()); }
};

class StatefulComponent : public Component {
 public:
  using Component::Component;
  virtual std::unique_ptr<StateBase> createState() const = 0;
  std::unique_ptr<Node> createNode() const override;
};

}  // namespace engine::ui
