// HeadlessAppBench: a toolkit application on a headless 1920 × 1080 frame at scale 1.5 with the
// fonts named by file (headless_ui_driver.h), so that the UI benchmarks measure the same window
// with the same faces whatever the machine's font matcher would pick.
#pragma once

#include <ui/testing/headless_ui_driver.h>

namespace bench {

struct HeadlessAppBench : engine::ui::testing::HeadlessUiDriver {
  // The first frame loads the faces and rasterises the glyphs.
  explicit HeadlessAppBench(engine::ui::ComponentRef root)
      : HeadlessUiDriver(std::move(root), {.width = 1280,  // logical: 1920 × 1080 device pixels at 1.5
                                           .height = 720,
                                           .scale = 1.5,
                                           .assetsPath = BENCH_ASSETS_DIR,
                                           .fontDirectory = BENCH_FONT_DIR}) {}
};

}  // namespace bench
