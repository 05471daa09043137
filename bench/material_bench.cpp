// Material benchmarks at 1920 × 1080 device pixels, scale 1.5, on a form like the agent's (an
// app bar, two cards with four outlined fields, a check-box row, list rows and buttons), each
// beside clearing the same frame, in the same run: a keystroke in a focused text field until
// the frame that shows it has been presented, a caret blink's frame, a hover's frame, a frame
// that finds nothing changed, and a whole repaint.
//
// Each reports heap allocations per iteration beside its time. Beside them, the cost of a theme's
// colours from a seed, which every application's first frame waits for.
#include "allocation_counter.h"
#include "frame_benchmarks.h"
#include "headless_app_bench.h"

#include <material/testing/agent_like_form.h>
#include <material/theme/theme.h>
#include <ui/core/app.h>
#include <ui/semantics/semantics.h>

#include <benchmark/benchmark.h>

namespace engine::material {
namespace {

using Form = testing::AgentLikeFields;
ui::ComponentRef screen(Form& form) { return testing::agentLikeForm(form); }

// The form, with the label's rise on focus over before measuring starts.
struct BenchUi : bench::HeadlessAppBench {
  explicit BenchUi(Form& form) : HeadlessAppBench(screen(form)) {
    embedder().advance(std::chrono::milliseconds(300));
    embedder().pumpFrame(true);
  }
};

// A typed character (then a backspace, so the text keeps its length) in the focused URL field,
// until the frame that shows it has been presented.
void BM_MaterialKeystrokeToFrame1080p(benchmark::State& state) {
  Form form;
  BenchUi ui(form);
  bench::keystrokeFrames(state, ui.embedder());
  if (form.url.text().rfind("https://app.tarvik.example", 0) != 0) state.SkipWithError("the keys missed the field");
}
BENCHMARK(BM_MaterialKeystrokeToFrame1080p)->Unit(benchmark::kMillisecond);

void BM_MaterialFrameClear1080p(benchmark::State& state) { bench::clearFrames(state, 1920, 1080); }
BENCHMARK(BM_MaterialFrameClear1080p)->Unit(benchmark::kMillisecond);

// The same screen, unchanged: laid out and recorded, found unchanged, nothing presented.
void BM_MaterialSteadyFrame1080p(benchmark::State& state) {
  Form form;
  BenchUi ui(form);
  const std::size_t before = bench::allocationCount();
  for (auto _ : state) ui.embedder().pumpFrame(true);
  bench::reportAllocationsSince(state, before);
}
BENCHMARK(BM_MaterialSteadyFrame1080p)->Unit(benchmark::kMillisecond);

void BM_MaterialWholeRepaint1080p(benchmark::State& state) {
  Form form;
  BenchUi ui(form);
  bench::wholeRepaints(state, ui.embedder(), ui.app());
}
BENCHMARK(BM_MaterialWholeRepaint1080p)->Unit(benchmark::kMillisecond);

void BM_MaterialCaretBlinkFrame1080p(benchmark::State& state) {
  Form form;
  BenchUi ui(form);
  bench::caretBlinkFrames(state, ui.embedder());
}
BENCHMARK(BM_MaterialCaretBlinkFrame1080p)->Unit(benchmark::kMillisecond);

// The outlined button at the bottom of the page, scrolled into view.
void BM_MaterialHoverFrame1080p(benchmark::State& state) {
  Form form;
  BenchUi ui(form);
  auto& e = ui.embedder();
  e.wheel(640, 400, 40);
  e.pumpFrame();
  const ui::SemanticsNode button = ui.app().semantics().get("Synchroniser avec Tarvik");
  bench::hoverFrames(state, e, button.center(), {button.center().x, button.rect.y - 4});
}
BENCHMARK(BM_MaterialHoverFrame1080p)->Unit(benchmark::kMillisecond);

// A theme's colours from its seed, as an application's first build makes them.
void BM_ThemeFromSeed(benchmark::State& state) {
  std::uint32_t seed = 0xFF1F6FEB;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Theme::fromSeed(gfx::Color(seed)));
    seed ^= 0x00010203;  // no two iterations alike
  }
}
BENCHMARK(BM_ThemeFromSeed)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine::material
