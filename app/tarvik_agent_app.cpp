#include "tarvik_agent_app.h"

#include "agent_color_scheme.h"
#include "agent_home.h"
#include "agent_palette.h"

#include <material/components/app_frame.h>
#include <material/theme/theme.h>

namespace tarvik {

engine::material::Theme agentTheme() {
  // The accent's scheme, solved at build time.
  engine::material::Theme theme = engine::material::Theme::fromScheme(kAgentColorScheme);
  theme.fontFamily = "Arial";
  theme.pageBackground = palette::kPageBackground;
  theme.appBar = {.background = palette::kAppBarBackground, .foreground = palette::kDarkText, .elevation = 0};
  return theme;
}

engine::ui::ComponentRef TarvikAgentApp::build(engine::ui::BuildPlace&) const {
  // The same frame on every rebuild: it reads nothing from its surroundings.
  return engine::material::appFrame(
      {.title = "Tarvik Agent", .theme = agentTheme(), .home = engine::ui::make<AgentHome>(platform)});
}

}  // namespace tarvik
