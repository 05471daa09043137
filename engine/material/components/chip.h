// Chip: a small outlined label with a leading icon that shows a fact (a connection state, a
// category). Display only: it takes no taps, no focus and no hover, and shows no state layer.
// Material 3's assist-chip metrics: 32 pixels tall, corner 8, icon 18, label in label large.
#pragma once

#include <graphics/color.h>
#include <ui/core/component.h>
#include <ui/core/stateless_component.h>
#include <ui/painting/icon.h>

#include <optional>
#include <string>

namespace engine::material {

struct ChipOptions {
  std::string label;
  std::string icon = {};  // a Material icon name; empty for none
  ui::IconStyle iconStyle = ui::IconStyle::Regular;
  std::optional<gfx::Color> iconColor = {};  // default: the primary colour
};

class Chip final : public ui::StatelessComponent {
 public:
  explicit Chip(ChipOptions options, ui::Key key = {})
      : StatelessComponent(std::move(key)), options(std::move(options)) {}
  ui::ComponentRef build(ui::BuildPlace& context) const override;

  const ChipOptions options;

  static constexpr float kHeight = 32;
  static constexpr float kIconSize = 18;
};

inline ui::ComponentRef chip(ChipOptions options) { return ui::make<Chip>(std::move(options)); }

}  // namespace engine::material
