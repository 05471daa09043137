#include "agent_harness.h"

#include "tarvik_agent_app.h"

#include <utility>

namespace tarvik::testing {

AgentHarness::AgentHarness(AgentHarnessOptions options)
    : HeadlessUiDriver(engine::ui::make<TarvikAgentApp>(std::move(options.platform)),
                       {.width = options.width,
                        .height = options.height,
                        .scale = options.scale,
                        .assetsPath = std::move(options.assetsPath),
                        .fontDirectory = std::move(options.fontDirectory)}) {}

}  // namespace tarvik::testing
