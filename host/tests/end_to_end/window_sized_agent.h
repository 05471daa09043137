// The agent on its headless harness at the packaged window's logical client size and scale, with
// the package's icon fonts and the system's text faces: where an end-to-end test finds the
// controls by their semantics and reads what the agent holds, while the window gets the input.
#pragma once

#include <base/utf16.h>
#include "agent_harness.h"
#include "packaged_program_fixture.h"

#include <windows.h>

#include <cmath>
#include <memory>

namespace host_test {

inline std::unique_ptr<tarvik::testing::AgentHarness> agentAtWindowSize(HWND window, double scale) {
  RECT client;
  GetClientRect(window, &client);
  tarvik::testing::AgentHarnessOptions options;
  options.width = static_cast<int>(std::lround(client.right / scale));
  options.height = static_cast<int>(std::lround(client.bottom / scale));
  options.scale = scale;
  options.assetsPath = engine::base::wideToUtf8(packageFolder() + L"\\data\\assets").text;
  options.fontDirectory = HOST_TEST_FONT_DIR;
  return std::make_unique<tarvik::testing::AgentHarness>(options);
}

}  // namespace host_test
