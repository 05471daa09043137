// TarvikAgentApp: the root of the agent's component tree: the application frame, with the
// agent's title and theme, around the one screen, AgentHome.
#pragma once

#include "agent_platform.h"

#include <material/theme/theme.h>
#include <ui/core/stateless_component.h>

namespace tarvik {

// The agent's light theme from its accent, Arial, its page and app-bar colours.
engine::material::Theme agentTheme();

class TarvikAgentApp final : public engine::ui::StatelessComponent {
 public:
  // The platform is the real one but in tests and tools, which hand the screen one of theirs.
  explicit TarvikAgentApp(AgentPlatform platform = systemPlatform()) : platform(std::move(platform)) {}
  engine::ui::ComponentRef build(engine::ui::BuildPlace& context) const override;

  const AgentPlatform platform;
};

}  // namespace tarvik
