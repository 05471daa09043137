// Material benchmarks at 1920 × 1080 device pixels, scale 1.5, on a form like the agent's (an
// app bar, two cards with four outlined fields, a check-box row, list rows and buttons), each
// beside clearing the same frame, in the same run: a keystroke in a focused text field until
// the frame that shows it has been presented, a caret blink's frame, a hover's frame, a frame
// that finds nothing changed, and a whole repaint.
//
// Each reports heap allocations per iteration beside its time.
#include "allocation_counter.h"
#include "headless_app_bench.h"

#include <agent_like_form.h>
#include <app.h>
#include <canvas.h>
#include <semantics.h>
#include <surface.h>

#include <editable_text.h>
#include <headless_loop.h>

#include <benchmark/benchmark.h>

namespace engine::material {
namespace {

using Form = testing::AgentLikeFields;
ui::ComponentRef screen(Form& form) { return testing::agentLikeForm(form); }

// The form, with the label's rise on focus over before measuring starts.
struct BenchUi : bench::HeadlessAppBench {
  explicit BenchUi(Form& form) : HeadlessAppBench(screen(form)) {
    headless.embedder.advance(std::chrono::milliseconds(300));
    headless.embedder.pumpFrame(true);
  }
};

// A typed character (then a backspace, so the text keeps its length) in the focused URL field,
// until the frame that shows it has been presented.
void BM_MaterialKeystrokeToFrame1080p(benchmark::State& state) {
  Form form;
  BenchUi ui(form);
  const std::size_t before = bench::allocationCount();
  ui.typeAndPresentEachIteration(state);
  bench::reportAllocationsSince(state, before);
  if (form.url.text().rfind("https://app.tarvik.example", 0) != 0) state.SkipWithError("the keys missed the field");
}
BENCHMARK(BM_MaterialKeystrokeToFrame1080p)->Unit(benchmark::kMillisecond);

// What every frame below is measured against: clearing the whole frame.
void BM_MaterialFrameClear1080p(benchmark::State& state) {
  const auto size = bench::HeadlessAppBench::options();
  gfx::Surface surface(static_cast<int>(size.width * size.scale), static_cast<int>(size.height * size.scale));
  gfx::Canvas canvas(surface, static_cast<float>(size.scale));
  for (auto _ : state) {
    canvas.clear(gfx::Color(0xFFF7FAFE));
    benchmark::DoNotOptimize(surface.data());
  }
}
BENCHMARK(BM_MaterialFrameClear1080p)->Unit(benchmark::kMillisecond);

// The same screen, unchanged: laid out and recorded, found unchanged, nothing presented.
void BM_MaterialSteadyFrame1080p(benchmark::State& state) {
  Form form;
  BenchUi ui(form);
  const std::size_t before = bench::allocationCount();
  for (auto _ : state) ui.headless.embedder.pumpFrame(true);
  bench::reportAllocationsSince(state, before);
}
BENCHMARK(BM_MaterialSteadyFrame1080p)->Unit(benchmark::kMillisecond);

// The whole screen painted and presented, as the first frame and a resize are.
void BM_MaterialWholeRepaint1080p(benchmark::State& state) {
  Form form;
  BenchUi ui(form);
  const std::size_t before = bench::allocationCount();
  for (auto _ : state) {
    ui.app->repaintWhole();
    ui.headless.embedder.pumpFrame();
  }
  bench::reportAllocationsSince(state, before);
}
BENCHMARK(BM_MaterialWholeRepaint1080p)->Unit(benchmark::kMillisecond);

// One half-period of the focused field's caret: the timer, the rebuild and the frame with the
// caret shown or hidden.
void BM_MaterialCaretBlinkFrame1080p(benchmark::State& state) {
  Form form;
  BenchUi ui(form);
  const int presented = ui.headless.embedder.framesPresented();
  const std::size_t before = bench::allocationCount();
  for (auto _ : state) {
    ui.headless.embedder.advance(ui::EditableText::kBlinkHalfPeriod);
    if (!ui.headless.embedder.pumpFrame()) state.SkipWithError("the caret asked for no frame");
  }
  bench::reportAllocationsSince(state, before);
  if (ui.headless.embedder.framesPresented() == presented) state.SkipWithError("the caret presented nothing");
}
BENCHMARK(BM_MaterialCaretBlinkFrame1080p)->Unit(benchmark::kMillisecond);

// The pointer onto the filled button and off it again, each until its frame is presented.
void BM_MaterialHoverFrame1080p(benchmark::State& state) {
  Form form;
  BenchUi ui(form);
  auto& e = ui.headless.embedder;
  e.wheel(640, 400, 40);  // the buttons are at the bottom of the page
  e.pumpFrame();
  const ui::SemanticsNode button = ui.app->semantics().get("Synchroniser avec Tarvik");
  const ui::Point on = button.center(), off{on.x, button.rect.y - 4};
  bool over = false;
  const std::size_t before = bench::allocationCount();
  for (auto _ : state) {
    over = !over;
    const ui::Point at = over ? on : off;
    e.pointerMove(at.x, at.y);
    e.pumpFrame();
  }
  bench::reportAllocationsSince(state, before);
}
BENCHMARK(BM_MaterialHoverFrame1080p)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine::material
