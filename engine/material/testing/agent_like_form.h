// AgentLikeForm: a screen like the agent's, for the tests and benchmarks that need a real form
// rather than a few components: an app bar with a chip, a scrolling page, two shadowed cards
// with four outlined fields (two obscured), a check-box row, dense list rows, a divider, an
// outlined and a filled button, and the frame's transient messages (the outlined button posts
// one).
#pragma once

#include <material/theme/theme.h>

#include <ui/core/component.h>
#include <ui/text_entry/text_editing_controller.h>

namespace engine::material::testing {

// The fields' text, owned by whoever drives the screen; it must outlive the screen.
struct AgentLikeFields {
  ui::TextEditingController url{"https://app.tarvik.example"};
  ui::TextEditingController token{"ta_agent_0123456789"};
  ui::TextEditingController secret;
  ui::TextEditingController region{"default"};
};

inline constexpr const char* kAgentLikeMessage = "Synchronisation terminée.";

// A theme like the agent's: a cyan seed, a pale page, a white flat app bar with dark content.
Theme agentLikeTheme();

// The whole application: the frame with its theme around the page.
ui::ComponentRef agentLikeForm(AgentLikeFields& fields);

}  // namespace engine::material::testing
