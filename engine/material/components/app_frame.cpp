/*
 * Wraps the home screen in the hosts and defaults that components below look up, adding the
 * innermost first and the semantics root last.
 */
#include <material/components/app_frame.h>

#include <material/components/menu_host.h>
#include <material/components/message_host.h>

#include <ui/core/ambient.h>
#include <ui/painting/icon.h>
#include <ui/painting/ui_text_style.h>
#include <ui/semantics/semantics.h>

namespace engine::material {

ui::ComponentRef AppFrame::build(ui::BuildPlace&) const {
  const Theme& theme = options.theme;
  ui::TextStyle body = theme.type.bodyMedium;
  body.family = theme.fontFamily;
  body.color = theme.colors.onSurface;
  // Both hosts go inside the theme, text and icon providers added below, so what they build can
  // find those defaults as the home does.
  ui::ComponentRef content = ui::make<MessageHost>(ui::make<MenuHost>(options.home));
  content = ui::provide(ui::IconTheme{24, theme.colors.onSurfaceVariant}, std::move(content));
  content = ui::defaultTextStyle(std::move(body), std::move(content));
  content = ui::provide(theme, std::move(content));
  return ui::semantics({.role = ui::SemanticsRole::Group, .label = options.title}, std::move(content));
}

}  // namespace engine::material
