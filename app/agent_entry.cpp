// The application library's entry, "main" under the ABI's entry prefix: it starts the agent's
// component tree on the loop and returns at once. The host's arguments are not used.
#include "tarvik_agent_app.h"

#include <abi/engine_app_abi.h>
#include <ui/core/app.h>

extern "C" ENGINE_APP_EXPORT int32_t engine_app_entry_main(int32_t, const char* const*) {
  engine::ui::runApp(engine::ui::make<tarvik::TarvikAgentApp>());
  return 0;
}
