// Interactive: the behaviour shared by everything a person presses: buttons, check boxes,
// clickable rows. It is tapped by the pointer or, when focused, activated by Enter on its press
// or by Space on its release (once, however long the key is held), takes part in Tab order, shows the hand cursor,
// reports itself to semantics, and hands its hovered / pressed / focused state to a builder that draws it (state
// layers, focus ring).
//
// Without an onTap it is disabled: it ignores taps and keys, is skipped by Tab, and says so
// in semantics.
#pragma once

#include <ui/core/component.h>
#include <ui/core/stateful_component.h>
#include <ui/semantics/semantics.h>

#include <functional>
#include <optional>
#include <string>

namespace engine::ui {

struct InteractionState {
  bool enabled = true;
  bool hovered = false;
  bool pressed = false;
  bool focused = false;
  // Focused by the keyboard: the time to show a focus indicator.
  bool focusVisible = false;
  friend bool operator==(const InteractionState&, const InteractionState&) = default;
};

struct InteractiveOptions {
  std::function<void()> onTap = {};  // none: disabled
  SemanticsRole role = SemanticsRole::Button;
  std::string label = {};            // empty: the texts inside
  std::optional<bool> checked = {};  // for check boxes and the like
  std::string description = {};      // read after the label: a row's secondary line
  bool focusable = true;
};

class Interactive final : public StatefulComponent {
 public:
  using Builder = std::function<ComponentRef(const InteractionState&)>;
  Interactive(InteractiveOptions options, Builder builder, Key key = {})
      : StatefulComponent(std::move(key)), options(std::move(options)), builder(std::move(builder)) {}
  std::unique_ptr<StateBase> createState() const override;

  const InteractiveOptions options;
  const Builder builder;
};

inline ComponentRef interactive(InteractiveOptions options, Interactive::Builder builder) {
  return make<Interactive>(std::move(options), std::move(builder));
}

}  // namespace engine::ui
