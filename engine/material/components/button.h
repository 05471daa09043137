// Button: Material 3's filled and outlined buttons, with an optional leading icon.
//
// A button without an onPressed is disabled: drawn in the faded disabled colours, it ignores
// taps and keys, is skipped by Tab and reports itself disabled. An enabled button shows the hand
// cursor, a state layer when hovered, pressed or focused from the keyboard (with the focus ring
// then), and is pressed by a tap, Enter or Space. It is as wide as its content, or as wide as
// its place when asked for the full width, and 40 pixels tall.
#pragma once

#include <ui/core/component.h>
#include <ui/core/stateless_component.h>
#include <ui/painting/icon.h>

#include <functional>
#include <string>

namespace engine::material {

enum class ButtonVariant { Filled, Outlined };
enum class ButtonWidth { Content, Full };

struct ButtonOptions {
  std::string label;
  std::string icon = {};  // a Material icon name; empty for none
  ui::IconStyle iconStyle = ui::IconStyle::Regular;
  std::function<void()> onPressed = {};  // none: disabled
  ButtonWidth width = ButtonWidth::Content;
};

class Button final : public ui::StatelessComponent {
 public:
  Button(ButtonVariant variant, ButtonOptions options, ui::Key key = {})
      : StatelessComponent(std::move(key)), variant(variant), options(std::move(options)) {}
  ui::ComponentRef build(ui::BuildPlace& context) const override;

  const ButtonVariant variant;
  const ButtonOptions options;

  static constexpr float kHeight = 40;
  static constexpr float kIconSize = 18;
};

inline ui::ComponentRef filledButton(ButtonOptions options) {
  return ui::make<Button>(ButtonVariant::Filled, std::move(options));
}
inline ui::ComponentRef outlinedButton(ButtonOptions options) {
  return ui::make<Button>(ButtonVariant::Outlined, std::move(options));
}

}  // namespace engine::material
