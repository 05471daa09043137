// A UI running on the headless embedder with real fonts (Liberation Sans as "Arial", DejaVu
// Sans behind it) and the real icon fonts, as the tests drive it: by semantics, clicks and
// keys, one frame at a time (headless_ui_test.h).
#pragma once

#include <ui/testing/headless_ui_test.h>

#include <headless/headless_embedder.h>

#include <string>

namespace engine::ui::testing {

inline std::string testFont(const char* relative) { return std::string(UI_TEST_FONT_DIR) + "/" + relative; }

// For the tests that run an embedder of their own.
inline headless::HeadlessOptions headlessOptions(int width, int height, double scale) {
  headless::HeadlessOptions options;
  options.width = width;
  options.height = height;
  options.scale = scale;
  options.assetsPath = UI_TEST_ASSETS_DIR;
  return options;
}

class UiFixture : public HeadlessUiTest {
 protected:
  void start(ComponentRef root, int width = 400, int height = 300, double scale = 1.0, UiOptions options = {}) {
    startDriver(std::move(root), {.width = width,
                                  .height = height,
                                  .scale = scale,
                                  .assetsPath = UI_TEST_ASSETS_DIR,
                                  .fontDirectory = UI_TEST_FONT_DIR,
                                  .ui = std::move(options)});
  }
};

}  // namespace engine::ui::testing
