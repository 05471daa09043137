#include "tarvik_agent_app.h"

#include "agent_home.h"

#include <components/app_frame.h>
#include <theme/theme.h>

namespace tarvik {

namespace {

engine::material::Theme agentTheme() {
  engine::material::Theme theme = engine::material::Theme::fromSeed(engine::gfx::Color(0xFF0CA6C7));
  theme.fontFamily = "Arial";
  theme.pageBackground = engine::gfx::Color(0xFFF7FAFE);
  theme.appBar = {.background = engine::gfx::Color(0xFFFFFFFF), .foreground = engine::gfx::Color(0xFF102C50), .elevation = 0};
  return theme;
}

}  // namespace

engine::ui::ComponentRef TarvikAgentApp::build(engine::ui::BuildPlace&) const {
  // The same frame on every rebuild: it reads nothing from its surroundings.
  return engine::material::appFrame(
      {.title = "Tarvik Agent", .theme = agentTheme(), .home = engine::ui::make<AgentHome>(platform)});
}

}  // namespace tarvik
