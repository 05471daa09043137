// AgentHome: the agent's one screen. The component carries nothing but, for tests, the
// platform it reads; everything the screen shows lives in its state (agent_home_state.h).
#pragma once

#include "agent_platform.h"

#include <ui/core/stateful_component.h>

#include <memory>

namespace tarvik {

class AgentHome final : public engine::ui::StatefulComponent {
 public:
  explicit AgentHome(AgentPlatform platform = systemPlatform()) : platform(std::move(platform)) {}
  std::unique_ptr<engine::ui::StateBase> createState() const override;

  const AgentPlatform platform;
};

}  // namespace tarvik
