/*
 * Wraps the home in layers, innermost first: the menu host, the message host, the icon theme, the
 * text style and the theme, with the titled semantics group outermost. Both hosts are thus built
 * beneath the theme and the default styles.
 */
#include "components/app_frame.h"

#include "components/menu_host.h"
#include "components/message_host.h"

#include <ambient.h>
#include <icon.h>
#include <semantics.h>
#include <ui_text_style.h>

namespace engine::material {

ui::ComponentRef AppFrame::build(ui::BuildPlace&) const {
  const Theme& theme = options.theme;
  ui::TextStyle body = theme.type.bodyMedium;
  body.family = theme.fontFamily;
  body.color = theme.colors.onSurface;
  ui::ComponentRef content = ui::make<MessageHost>(ui::make<MenuHost>(options.home));
  content = ui::provide(ui::IconTheme{24, theme.colors.onSurfaceVariant}, std::move(content));
  content = ui::defaultTextStyle(std::move(body), std::move(content));
  content = ui::provide(theme, std::move(content));
  return ui::semantics({.role = ui::SemanticsRole::Group, .label = options.title}, std::move(content));
}

}  // namespace engine::material
