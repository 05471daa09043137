// Page: one screen of an application: the app bar across the top and the body below it, on
// the theme's page background.
//
// The app bar comes first in reading and Tab order but is painted after the body, so that its
// shadow (when it has elevation) falls on the content scrolled beneath it.
#pragma once

#include <graphics/color.h>
#include <ui/core/component.h>
#include <ui/core/stateless_component.h>

#include <optional>

namespace engine::material {

struct PageOptions {
  ui::ComponentRef appBar = {};
  ui::ComponentRef body = {};
  std::optional<gfx::Color> background = {};  // default: the theme's page background
};

class Page final : public ui::StatelessComponent {
 public:
  explicit Page(PageOptions options, ui::Key key = {})
      : StatelessComponent(std::move(key)), options(std::move(options)) {}
  ui::ComponentRef build(ui::BuildPlace& context) const override;

  const PageOptions options;
};

inline ui::ComponentRef page(PageOptions options) { return ui::make<Page>(std::move(options)); }

}  // namespace engine::material
