// HeadlessAppBench: a toolkit application on a headless 1920 × 1080 frame at scale 1.5 with the
// fonts named by file, so that the UI benchmarks measure the same window with the same faces
// whatever the machine's font matcher would pick.
#pragma once

#include <headless/headless_loop.h>
#include <ui/core/app.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace bench {

struct HeadlessAppBench {
  explicit HeadlessAppBench(engine::ui::ComponentRef root) : headless(options()) {
    const std::string fonts = BENCH_FONT_DIR;
    headless.embedder.addFontFile("Arial", 400, fonts + "/liberation2/LiberationSans-Regular.ttf");
    headless.embedder.addFontFile("Arial", 700, fonts + "/liberation2/LiberationSans-Bold.ttf");
    headless.embedder.addFontFile("DejaVu Sans", 400, fonts + "/dejavu/DejaVuSans.ttf");
    engine::ui::UiOptions ui;
    ui.fallbackFamilies = {"DejaVu Sans"};
    app = std::make_unique<engine::ui::App>(headless.loop, std::move(root), ui);
    headless.embedder.pumpFrame(true);  // loads faces, rasterises the glyphs
  }
  ~HeadlessAppBench() { app.reset(); }

  static engine::headless::HeadlessOptions options() {
    engine::headless::HeadlessOptions o;
    o.width = 1280;  // logical: 1920 × 1080 device pixels at 1.5
    o.height = 720;
    o.scale = 1.5;
    o.assetsPath = BENCH_ASSETS_DIR;
    o.checkLentFrames = false;
    return o;
  }

  engine::headless::HeadlessLoop headless;
  std::unique_ptr<engine::ui::App> app;
};

}  // namespace bench
