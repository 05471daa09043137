// AppBar: the bar at the top of a page: leading content at the start (a navigation icon, a
// brand), the title after it, and actions at the end; 64 pixels tall.
//
// Its background, its foreground (the colour of the title and of icons inside it) and its
// elevation come from the theme's app-bar theme unless the options set them; at elevation 0 it
// is flat and casts no shadow. The title is set in the type scale's title large.
#pragma once

#include <graphics/color.h>
#include <ui/core/component.h>
#include <ui/core/stateless_component.h>

#include <optional>

namespace engine::material {

struct AppBarOptions {
  ui::ComponentRef leading = {};
  ui::ComponentRef title = {};
  ui::Children actions = {};
  std::optional<gfx::Color> background = {};
  std::optional<gfx::Color> foreground = {};
  std::optional<float> elevation = {};
};

class AppBar final : public ui::StatelessComponent {
 public:
  explicit AppBar(AppBarOptions options, ui::Key key = {})
      : StatelessComponent(std::move(key)), options(std::move(options)) {}
  ui::ComponentRef build(ui::BuildPlace& context) const override;

  const AppBarOptions options;

  static constexpr float kHeight = 64;
  static constexpr float kSidePadding = 16;
};

inline ui::ComponentRef appBar(AppBarOptions options) { return ui::make<AppBar>(std::move(options)); }

}  // namespace engine::material
