// The representative frame against the cost of clearing the same frame: the ratio of the two
// says how far drawing is from the memory-bandwidth limit. Heap allocations per frame are
// counted through the global operator new and reported as a counter, to show that a steady
// frame allocates nothing once the glyphs are cached.
#include "allocation_counter.h"
#include "canvas.h"
#include "demo_scene.h"
#include "font_collection.h"
#include "headless_embedder.h"
#include "services_font_source.h"
#include "surface.h"

#include <benchmark/benchmark.h>



namespace {

struct Frame {
  int width;
  int height;
  float scale;
};

void BM_ClearFrame(benchmark::State& state, Frame frame) {
  engine::gfx::Surface surface(static_cast<int>(frame.width * frame.scale), static_cast<int>(frame.height * frame.scale));
  engine::gfx::Canvas canvas(surface, frame.scale);
  for (auto _ : state) {
    canvas.reset(frame.scale);
    canvas.clear(engine::gfx::Color(0xFFF7FAFE));
    benchmark::DoNotOptimize(surface.data());
  }
  state.SetBytesProcessed(state.iterations() * surface.width() * surface.height() * 4);
}

void BM_RepresentativeScene(benchmark::State& state, Frame frame) {
  engine::headless::HeadlessEmbedder embedder({.width = frame.width, .height = frame.height, .scale = frame.scale,
                                               .assetsPath = TARVIK_ASSETS_DIR});
  engine::text::ServicesFontSource source(embedder.services());
  engine::text::FontCollection fonts(source, {"DejaVu Sans"});
  tools::DemoScene scene(fonts);
  engine::gfx::Surface surface(static_cast<int>(frame.width * frame.scale), static_cast<int>(frame.height * frame.scale));
  const engine::gfx::Size logical{static_cast<float>(frame.width), static_cast<float>(frame.height)};
  // Kept across frames, as the toolkit keeps it; the first frame loads faces, lays out and
  // fills the glyph cache.
  engine::gfx::Canvas canvas(surface, frame.scale);
  scene.paint(canvas, logical);
  const std::size_t before = bench::allocationCount();
  for (auto _ : state) {
    canvas.reset(frame.scale);
    scene.paint(canvas, logical);
    benchmark::DoNotOptimize(surface.data());
  }
  bench::reportAllocationsSince(state, before, "allocs/frame");
}

constexpr Frame k720{1280, 720, 1.0f};
constexpr Frame k1080at150{1280, 720, 1.5f};

}  // namespace

BENCHMARK_CAPTURE(BM_ClearFrame, 1280x720_scale1, k720)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RepresentativeScene, 1280x720_scale1, k720)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ClearFrame, 1920x1080_scale1_5, k1080at150)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RepresentativeScene, 1920x1080_scale1_5, k1080at150)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
