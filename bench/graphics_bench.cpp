// The canvas alone: clearing a frame (the memory-bandwidth floor, beside a plain memset of the
// same bytes for comparison) and a frame of ten shadowed rounded panels, at 1280×720 scale 1
// and 1920×1080 scale 1.5. The panels' figure is read against the clear of the same frame size.
#include <graphics/canvas.h>
#include "allocation_counter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using engine::gfx::Canvas;
using engine::gfx::Color;
using engine::gfx::Rect;
using engine::gfx::Surface;

void setFrameCounters(benchmark::State& state, const Surface& surface, std::size_t allocationsBefore) {
  const double bytes = static_cast<double>(surface.strideBytes()) * surface.height();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  bench::reportAllocationsSince(state, allocationsBefore, "allocs/frame");
}

// The machine is shared: with --benchmark_repetitions the fastest run is the steadiest figure.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void BM_Clear(benchmark::State& state) {
  Surface surface(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Canvas canvas(surface, 1.f);
  const std::size_t before = bench::allocationCount();
  for (auto _ : state) {
    canvas.clear(Color(0xFFF4F1F8u));
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
  setFrameCounters(state, surface, before);
}
BENCHMARK(BM_Clear)->Args({1280, 720})->Args({1920, 1080})->ComputeStatistics("min", fastest);

// The same bytes through the C library's memset: what "memory bandwidth" means on this machine.
void BM_MemsetReference(benchmark::State& state) {
  Surface surface(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const std::size_t bytes = static_cast<std::size_t>(surface.strideBytes()) * surface.height();
  const std::size_t before = bench::allocationCount();
  for (auto _ : state) {
    std::memset(surface.data(), 0xF4, bytes);
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
  setFrameCounters(state, surface, before);
}
BENCHMARK(BM_MemsetReference)->Args({1280, 720})->Args({1920, 1080})->ComputeStatistics("min", fastest);

// A dashboard: 5 × 2 white cards with 12 px corners over a tinted background, each on a soft
// drop shadow (8 px blur, 2 px down), filling most of the 1280 × 720 logical window. The
// logical layout is the same at both sizes; the device scale makes the difference.
void drawPanels(Canvas& canvas, engine::gfx::ShadowCaster caster) {
  constexpr float kWidth = 1280, kHeight = 720, kGap = 24;
  constexpr int kColumns = 5, kRows = 2;
  constexpr float panelWidth = (kWidth - (kColumns + 1) * kGap) / kColumns;
  constexpr float panelHeight = (kHeight - (kRows + 1) * kGap) / kRows;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      Rect panel{kGap + column * (panelWidth + kGap), kGap + row * (panelHeight + kGap), panelWidth, panelHeight};
      canvas.drawShadow(panel, 12, 8, {0, 2}, Color(0x40000000u), caster);
      canvas.fillRoundedRect(panel, 12, Color(0xFFFFFFFFu));
    }
  }
}

// range(3): 0 paints each shadow whole, 1 tells the canvas that the opaque card comes next.
void BM_ShadowedPanels(benchmark::State& state) {
  const auto caster = state.range(3) ? engine::gfx::ShadowCaster::OpaqueDrawnNext : engine::gfx::ShadowCaster::Any;
  const float scale = static_cast<float>(state.range(2)) / 100.f;
  Surface surface(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Canvas canvas(surface, scale);
  const std::size_t before = bench::allocationCount();
  for (auto _ : state) {
    canvas.reset(scale);
    canvas.clear(Color(0xFFF4F1F8u));
    drawPanels(canvas, caster);
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
  setFrameCounters(state, surface, before);
}
BENCHMARK(BM_ShadowedPanels)
    ->Args({1280, 720, 100, 0})
    ->Args({1920, 1080, 150, 0})
    ->Args({1280, 720, 100, 1})
    ->Args({1920, 1080, 150, 1})
    ->ArgNames({"w", "h", "scale%", "opaqueCaster"})
    ->ComputeStatistics("min", fastest);

// The panels' parts separately at 1920 × 1080 scale 1.5: shadows only, then cards only.
// Panel i of the ten, five to a row, in logical pixels.
Rect panelAt(int i) { return {24 + (i % 5) * 251.2f, 24 + (i / 5) * 348.f, 227.2f, 324}; }

void BM_PanelShadowsOnly(benchmark::State& state) {
  Surface surface(1920, 1080);
  Canvas canvas(surface, 1.5f);
  canvas.clear(Color(0xFFF4F1F8u));
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) {
      canvas.drawShadow(panelAt(i), 12, 8, {0, 2}, Color(0x40000000u));
    }
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PanelShadowsOnly)->ComputeStatistics("min", fastest);

void BM_PanelCardsOnly(benchmark::State& state) {
  Surface surface(1920, 1080);
  Canvas canvas(surface, 1.5f);
  canvas.clear(Color(0xFFF4F1F8u));
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) {
      canvas.fillRoundedRect(panelAt(i), 12, Color(0xFFFFFFFFu));
    }
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PanelCardsOnly)->ComputeStatistics("min", fastest);

// A filled pill button's two shadows at elevation 1 (the ambient one, then the key one under the
// opaque button), at 1920 × 1080 scale 1.5: range(0) 0 repaints the 658 × 24 device-pixel strip
// that a hover frame on the agent's checks button repaints, its top rows at the screen's foot;
// 1 paints the shadows whole; 2 is the strip again with the button moved by a sixteenth of a
// pixel each time, so that no coverage the canvas kept serves, as on the first hover.
void BM_PillButtonShadows(benchmark::State& state) {
  Surface surface(1920, 1080);
  Canvas canvas(surface, 1.5f);
  canvas.clear(Color(0xFFF4F1F8u));
  const engine::gfx::PixelRect strip{274, 1056, 932, 1080};
  Rect pill = state.range(0) == 1 ? Rect{192, 300, 420, 40} : Rect{192, 712.2f, 420, 40};
  int moves = 0;
  for (auto _ : state) {
    if (state.range(0) == 1) {
      canvas.reset(1.5f);
    } else {
      canvas.reset(1.5f, strip);
    }
    if (state.range(0) == 2) pill.x = 192 + static_cast<float>(++moves % 64) / 16;
    canvas.drawShadow(pill.inflated(1), 21, 3, {0, 1}, Color(0x26000000u));
    canvas.drawShadow(pill, 20, 2, {0, 1}, Color(0x4D000000u), engine::gfx::ShadowCaster::OpaqueDrawnNext);
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PillButtonShadows)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);

}  // namespace
