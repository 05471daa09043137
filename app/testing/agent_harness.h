// AgentHarness: the agent's whole application (frame, theme, screen) on the headless embedder,
// driven as a person would (headless_ui_driver.h): by semantics (find by label, tap), keys,
// typed text and the virtual clock. Faces are given by file (Liberation Sans as "Arial", DejaVu
// Sans behind it) so that every machine lays the screen out alike. Tests, the screenshot tool
// and the benchmarks all run the agent through it.
#pragma once

#include "agent_platform.h"

#include <ui/testing/headless_ui_driver.h>

#include <string>

namespace tarvik::testing {

struct AgentHarnessOptions {
  int width = 1280;  // logical pixels
  int height = 720;
  double scale = 1.0;
  std::string assetsPath;
  std::string fontDirectory;  // TARVIK_TEST_FONT_DIR of cmake/testing.cmake, which every caller is given
  AgentPlatform platform = systemPlatform();
};

class AgentHarness : public engine::ui::testing::HeadlessUiDriver {
 public:
  // Starts the application and draws its first frame.
  explicit AgentHarness(AgentHarnessOptions options);

  // Tears the screen down as closing the window does; the loop stays for what outlives it.
  void closeScreen() { closeApp(); }
};

}  // namespace tarvik::testing
