// CheckBoxRow: a list row with a check box at its leading side, a title and a subtitle, that
// toggles as a whole: a tap on the box or anywhere on the row, or Space or Enter while it has
// focus, calls onChanged with the other value. It has two states only, never a third.
//
// It is one control: one stop in Tab order, one check box in semantics, labelled by its title.
// Hover, press and keyboard focus show a state layer over the whole row.
#pragma once

#include <material/components/list_row.h>

#include <ui/core/component.h>
#include <ui/core/stateless_component.h>

#include <functional>
#include <string>

namespace engine::material {

struct CheckBoxRowOptions {
  bool value = false;
  std::function<void(bool)> onChanged = {};  // none: disabled
  std::string title;
  std::string subtitle = {};
  ui::TextStyle titleStyle = {};
  ui::TextStyle subtitleStyle = {};
  ListDensity density = ListDensity::Standard;
  ui::EdgeInsets padding = {16, 0, 24, 0};
};

class CheckBoxRow final : public ui::StatelessComponent {
 public:
  explicit CheckBoxRow(CheckBoxRowOptions options, ui::Key key = {})
      : StatelessComponent(std::move(key)), options(std::move(options)) {}
  ui::ComponentRef build(ui::BuildPlace& context) const override;

  const CheckBoxRowOptions options;

  // The box sits centred in a square of this size at the row's leading edge (after padding).
  static constexpr float kLeadingSize = 24;
};

inline ui::ComponentRef checkBoxRow(CheckBoxRowOptions options) { return ui::make<CheckBoxRow>(std::move(options)); }

}  // namespace engine::material
