// TextField: Material 3's outlined single-line text field: a white box with an outline, a
// label that rests inside the box and floats up into a gap in the outline when the field has
// focus or text, a hint shown in the empty focused field, an optional prefix icon, and
// obscuring (one bullet per character) for secrets.
//
// The text and selection live in a TextEditingController that the caller owns; the field
// edits it as a person types (see editable_text.h for the keys, the mouse and the clipboard;
// an obscured field never copies or cuts its text). The outline is darker under the pointer
// and 2 pixels in the primary colour while the field has focus.
#pragma once

#include <graphics/color.h>
#include <ui/core/component.h>
#include <ui/core/stateless_component.h>
#include <ui/painting/icon.h>
#include <ui/text_entry/text_editing_controller.h>

#include <functional>
#include <optional>
#include <string>

namespace engine::material {

struct TextFieldOptions {
  std::string label = {};
  std::string hint = {};
  std::string prefixIcon = {};  // a Material icon name; empty for none
  ui::IconStyle prefixIconStyle = ui::IconStyle::Regular;
  bool obscured = false;
  // The semantics identifier of a text nearby that explains the field, read as its description.
  std::string describedBy = {};
  bool enabled = true;
  bool autofocus = false;
  // Default: the scheme's lowest surface container, which is white in a light scheme; a
  // transparent colour leaves the field unfilled.
  std::optional<gfx::Color> fillColor = {};
  std::function<void(const std::string&)> onChanged = {};
  std::function<void(const std::string&)> onSubmitted = {};
};

class TextField final : public ui::StatelessComponent {
 public:
  // The controller is not owned; it must outlive the field's place in the tree.
  TextField(ui::TextEditingController& controller, TextFieldOptions options, ui::Key key = {})
      : StatelessComponent(std::move(key)), controller(controller), options(std::move(options)) {}
  ui::ComponentRef build(ui::BuildPlace& context) const override;

  ui::TextEditingController& controller;
  const TextFieldOptions options;

  static constexpr float kHeight = 56;
  static constexpr float kRadius = 4;
  static constexpr float kIconSize = 24;
  static constexpr float kIconLeft = 12;  // where a prefix icon starts
  static constexpr float kTextLeft = 16;  // where text starts without an icon, and the floating label always
  static constexpr float kIconGap = 16;   // between the icon and the text
  static constexpr float kTextRight = 16;
};

inline ui::ComponentRef textField(ui::TextEditingController& controller, TextFieldOptions options = {}) {
  return ui::make<TextField>(controller, std::move(options));
}

}  // namespace engine::material
