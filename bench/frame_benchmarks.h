// The frames that repainting only what changed is measured by, for any application on the
// headless embedder at 1920 × 1080 scale 1.5: a keystroke, a caret blink, a hover, and a whole
// repaint. Each reports its absolute time with the device pixels it changed (changed_px), to be
// read beside clearing a frame: once while the frame stays in the cache, as a repaint does, and
// once from main memory, which is what a ratio between machines would otherwise hide.
#pragma once

#include "allocation_counter.h"

#include <ui/core/app.h>
#include <graphics/canvas.h>
#include <ui/text_entry/editable_text.h>
#include <headless/headless_embedder.h>
#include <graphics/surface.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bench {

// The device pixels the last presented frame changed.
inline std::int64_t changedPixels(const engine::headless::HeadlessEmbedder& embedder) {
  std::int64_t area = 0;
  for (const EngineRect& r : embedder.lastDamage()) area += std::int64_t(r.width) * r.height;
  return area;
}

// Sums what each presented frame changed, for a counter of pixels per frame.
class ChangedPixels {
 public:
  explicit ChangedPixels(const engine::headless::HeadlessEmbedder& embedder)
      : embedder_(embedder), seen_(embedder.framesPresented()) {}
  void frame() {
    if (embedder_.framesPresented() == seen_) return;
    seen_ = embedder_.framesPresented();
    pixels_ += changedPixels(embedder_);
  }
  // Frames made outside the timed part are not counted.
  void skip() { seen_ = embedder_.framesPresented(); }
  void report(benchmark::State& state) const {
    state.counters["changed_px"] =
        benchmark::Counter(static_cast<double>(pixels_) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1)));
  }

 private:
  const engine::headless::HeadlessEmbedder& embedder_;
  int seen_;
  std::int64_t pixels_ = 0;
};

// The floor: clearing a frame of this size, as a whole repaint starts by doing.
inline void clearFrames(benchmark::State& state, int deviceWidth, int deviceHeight) {
  engine::gfx::Surface surface(deviceWidth, deviceHeight);
  engine::gfx::Canvas canvas(surface, 1.5f);
  for (auto _ : state) {
    canvas.clear(engine::gfx::Color(0xFFF7FAFE));
    benchmark::DoNotOptimize(surface.data());
  }
  state.counters["changed_px"] = static_cast<double>(deviceWidth) * deviceHeight;
}

// The same clear from main memory: frames taken in turn from a set larger than any cache.
inline void clearFramesFromMemory(benchmark::State& state, int deviceWidth, int deviceHeight) {
  constexpr std::int64_t kSetBytes = std::int64_t(256) << 20;
  const std::int64_t frameBytes = std::int64_t(deviceWidth) * deviceHeight * 4;
  std::vector<engine::gfx::Surface> surfaces(static_cast<std::size_t>(std::max<std::int64_t>(2, kSetBytes / frameBytes)));
  std::vector<engine::gfx::Canvas> canvases;
  canvases.reserve(surfaces.size());
  for (auto& surface : surfaces) {
    surface.resize(deviceWidth, deviceHeight);
    canvases.emplace_back(surface, 1.5f);
    canvases.back().clear(engine::gfx::Color(0xFF000000));  // the pages touched before timing
  }
  std::size_t next = 0;
  for (auto _ : state) {
    canvases[next].clear(engine::gfx::Color(0xFFF7FAFE));
    benchmark::DoNotOptimize(surfaces[next].data());
    next = (next + 1) % canvases.size();
  }
  state.counters["changed_px"] = static_cast<double>(deviceWidth) * deviceHeight;
}

// A typed character or, every other time, a backspace (so the text keeps its length) in the
// focused field, until the frame that shows it has been presented.
inline void keystrokeFrames(benchmark::State& state, engine::headless::HeadlessEmbedder& embedder) {
  const std::size_t before = allocationCount();
  ChangedPixels changed(embedder);
  bool type = true;
  for (auto _ : state) {
    if (type) {
      embedder.typeText("é");
    } else {
      embedder.pressKey(0x08);  // backspace
    }
    type = !type;
    if (!embedder.pumpFrame()) state.SkipWithError("the keystroke asked for no frame");
    changed.frame();
  }
  reportAllocationsSince(state, before);
  changed.report(state);
}

// One half-period of the focused field's caret: its timer, the rebuild and the frame.
inline void caretBlinkFrames(benchmark::State& state, engine::headless::HeadlessEmbedder& embedder) {
  const int presented = embedder.framesPresented();
  const std::size_t before = allocationCount();
  ChangedPixels changed(embedder);
  for (auto _ : state) {
    embedder.advance(engine::ui::EditableText::kBlinkHalfPeriod);
    if (!embedder.pumpFrame()) state.SkipWithError("the caret asked for no frame");
    changed.frame();
  }
  reportAllocationsSince(state, before);
  changed.report(state);
  if (embedder.framesPresented() == presented) state.SkipWithError("the caret presented nothing");
}

// The pointer onto a control and off it again (logical positions), each until its frame.
inline void hoverFrames(benchmark::State& state, engine::headless::HeadlessEmbedder& embedder, engine::gfx::Point on,
                        engine::gfx::Point off) {
  bool over = false;
  const std::size_t before = allocationCount();
  ChangedPixels changed(embedder);
  for (auto _ : state) {
    over = !over;
    const engine::gfx::Point at = over ? on : off;
    embedder.pointerMove(at.x, at.y);
    embedder.pumpFrame();
    changed.frame();
  }
  reportAllocationsSince(state, before);
  changed.report(state);
}

// The whole screen painted and presented, as the first frame and a resize are.
inline void wholeRepaints(benchmark::State& state, engine::headless::HeadlessEmbedder& embedder, engine::ui::App& app) {
  const std::size_t before = allocationCount();
  ChangedPixels changed(embedder);
  for (auto _ : state) {
    app.repaintWhole();
    embedder.pumpFrame();
    changed.frame();
  }
  reportAllocationsSince(state, before);
  changed.report(state);
}

}  // namespace bench
