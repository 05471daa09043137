// Divider: a thin horizontal rule across the width it is given, centred in a band of its own
// height (Material 3: a 1-pixel line in the outline-variant colour, in a 16-pixel band).
#pragma once

#include <graphics/color.h>
#include <ui/core/component.h>
#include <ui/core/stateless_component.h>

#include <optional>

namespace engine::material {

struct DividerOptions {
  float height = 16;
  float thickness = 1;
  float indent = 0;
  float endIndent = 0;
  std::optional<gfx::Color> color = {};
};

class Divider final : public ui::StatelessComponent {
 public:
  explicit Divider(DividerOptions options = {}, ui::Key key = {})
      : StatelessComponent(std::move(key)), options(options) {}
  ui::ComponentRef build(ui::BuildPlace& context) const override;

  const DividerOptions options;
};

inline ui::ComponentRef divider(DividerOptions options = {}) { return ui::make<Divider>(options); }

}  // namespace engine::material
