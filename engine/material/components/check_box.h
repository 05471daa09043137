// CheckBox: Material 3's check box: an 18-pixel box, outlined when clear and filled with a
// check mark when ticked, in a 40-pixel round touch target that shows the state layer.
//
// It has two states only, never a third. Tapping it, or Space or Enter while it has focus,
// calls onChanged with the other value; the owner stores it and builds the box again. Without
// onChanged it is disabled.
//
// CheckBoxGlyph is the box alone, for rows that carry a check box and react as a whole.
#pragma once

#include <graphics/color.h>
#include <ui/core/component.h>
#include <ui/core/stateless_component.h>

#include <functional>
#include <string>

namespace engine::material {

class CheckBoxGlyph final : public ui::Component {
 public:
  struct Colors {
    gfx::Color fill;     // the ticked box
    gfx::Color mark;     // the check drawn on it
    gfx::Color outline;  // the clear box
  };
  CheckBoxGlyph(bool checked, Colors colors, ui::Key key = {})
      : Component(std::move(key)), checked(checked), colors(colors) {}
  std::unique_ptr<ui::Node> createNode() const override;

  const bool checked;
  const Colors colors;

  static constexpr float kSize = 18;
  static constexpr float kBorderWidth = 2;
  static constexpr float kRadius = 2;
};

struct CheckBoxOptions {
  bool value = false;
  std::function<void(bool)> onChanged = {};  // none: disabled
  std::string label = {};                    // for semantics
};

class CheckBox final : public ui::StatelessComponent {
 public:
  explicit CheckBox(CheckBoxOptions options, ui::Key key = {})
      : StatelessComponent(std::move(key)), options(std::move(options)) {}
  ui::ComponentRef build(ui::BuildPlace& context) const override;

  const CheckBoxOptions options;

  static constexpr float kTouchTarget = 40;
};

inline ui::ComponentRef checkBox(CheckBoxOptions options) { return ui::make<CheckBox>(std::move(options)); }

}  // namespace engine::material
