// The frames that repainting only what changed is measured by, for any application on the
// headless embedder at 1920 × 1080 scale 1.5, each to be read beside clearing that frame in the
// same run: a keystroke, a caret blink, a hover, and a whole repaint.
#pragma once

#include "allocation_counter.h"

#include <app.h>
#include <canvas.h>
#include <editable_text.h>
#include <headless_embedder.h>
#include <surface.h>

#include <benchmark/benchmark.h>

namespace bench {

// The floor: clearing a frame of this size, as a whole repaint starts by doing.
inline void clearFrames(benchmark::State& state, int deviceWidth, int deviceHeight) {
  engine::gfx::Surface surface(deviceWidth, deviceHeight);
  engine::gfx::Canvas canvas(surface, 1.5f);
  for (auto _ : state) {
    canvas.clear(engine::gfx::Color(0xFFF7FAFE));
    benchmark::DoNotOptimize(surface.data());
  }
}

// A typed character or, every other time, a backspace (so the text keeps its length) in the
// focused field, until the frame that shows it has been presented.
inline void keystrokeFrames(benchmark::State& state, engine::headless::HeadlessEmbedder& embedder) {
  const std::size_t before = allocationCount();
  bool type = true;
  for (auto _ : state) {
    if (type) {
      embedder.typeText("é");
    } else {
      embedder.pressKey(0x08);  // backspace
    }
    type = !type;
    if (!embedder.pumpFrame()) state.SkipWithError("the keystroke asked for no frame");
  }
  reportAllocationsSince(state, before);
}

// One half-period of the focused field's caret: its timer, the rebuild and the frame.
inline void caretBlinkFrames(benchmark::State& state, engine::headless::HeadlessEmbedder& embedder) {
  const int presented = embedder.framesPresented();
  const std::size_t before = allocationCount();
  for (auto _ : state) {
    embedder.advance(engine::ui::EditableText::kBlinkHalfPeriod);
    if (!embedder.pumpFrame()) state.SkipWithError("the caret asked for no frame");
  }
  reportAllocationsSince(state, before);
  if (embedder.framesPresented() == presented) state.SkipWithError("the caret presented nothing");
}

// The pointer onto a control and off it again (logical positions), each until its frame.
inline void hoverFrames(benchmark::State& state, engine::headless::HeadlessEmbedder& embedder, engine::gfx::Point on,
                        engine::gfx::Point off) {
  bool over = false;
  const std::size_t before = allocationCount();
  for (auto _ : state) {
    over = !over;
    const engine::gfx::Point at = over ? on : off;
    embedder.pointerMove(at.x, at.y);
    embedder.pumpFrame();
  }
  reportAllocationsSince(state, before);
}

// The whole screen painted and presented, as the first frame and a resize are.
inline void wholeRepaints(benchmark::State& state, engine::headless::HeadlessEmbedder& embedder, engine::ui::App& app) {
  const std::size_t before = allocationCount();
  for (auto _ : state) {
    app.repaintWhole();
    embedder.pumpFrame();
  }
  reportAllocationsSince(state, before);
}

}  // namespace bench
