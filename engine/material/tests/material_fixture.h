// Material components running in an application frame on the headless embedder, with real
// fonts given by file (Liberation Sans as "Arial", DejaVu Sans behind it: the same on Linux and
// under Wine) and the real icon fonts, driven as a person would: by semantics, the pointer,
// keys and the virtual clock (headless_ui_test.h).
#pragma once

#include <material/components/app_frame.h>
#include <material/testing/agent_like_form.h>
#include <material/theme/theme.h>

#include <ui/testing/headless_ui_test.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace engine::material::testing {

// The theme of the tests' frame, like the agent's.
inline Theme testTheme() { return agentLikeTheme(); }

inline std::string hex(std::uint32_t argb) {
  char text[16];
  std::snprintf(text, sizeof text, "#%08X", static_cast<unsigned>(argb));
  return text;
}

class MaterialFixture : public ui::testing::HeadlessUiTest {
 public:
  // home inside a frame with this theme; the first frame is drawn.
  void start(ui::ComponentRef home, int width = 400, int height = 300, double scale = 1.0,
             const Theme& theme = testTheme()) {
    theme_ = theme;
    startApp(appFrame({.title = "Test", .theme = theme, .home = std::move(home)}), width, height, scale);
  }
  // A whole application (its own frame and theme) instead of a home in the test's frame.
  void startApp(ui::ComponentRef root, int width, int height, double scale) {
    startDriver(std::move(root), {.width = width,
                                  .height = height,
                                  .scale = scale,
                                  .assetsPath = MATERIAL_TEST_ASSETS_DIR,
                                  .fontDirectory = MATERIAL_TEST_FONT_DIR});
  }
  const Theme& theme() const { return theme_; }

 private:
  Theme theme_;
};

}  // namespace engine::material::testing
