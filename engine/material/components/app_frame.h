// AppFrame: the root of a Material application: its title, its theme and its home screen.
//
// Below it every component finds the theme (Theme::of), the default text style (the theme's
// font family in body medium, on-surface colour), the default icon size and colour, and the
// message host for transient messages (MessageHost::of). The title is what the application
// reports as its name (the root of its semantics); the window's own caption belongs to the
// program that hosts the view. There is no debug banner, nor anything else drawn over the home
// besides transient messages.
#pragma once

#include <material/theme/theme.h>

#include <ui/core/component.h>
#include <ui/core/stateless_component.h>

#include <string>

namespace engine::material {

struct AppFrameOptions {
  std::string title = {};
  Theme theme = Theme::fallback();
  ui::ComponentRef home;
};

class AppFrame final : public ui::StatelessComponent {
 public:
  explicit AppFrame(AppFrameOptions options, ui::Key key = {})
      : StatelessComponent(std::move(key)), options(std::move(options)) {}
  ui::ComponentRef build(ui::BuildPlace& context) const override;

  const AppFrameOptions options;
};

inline ui::ComponentRef appFrame(AppFrameOptions options) { return ui::make<AppFrame>(std::move(options)); }

}  // namespace engine::material
