// Material benchmarks at 1920 × 1080 device pixels, scale 1.5, on a form like the agent's (an
// app bar, two cards with four outlined fields, a check-box row, list rows and buttons): a
// keystroke in a focused text field until the frame that shows it has been presented, which
// must stay within one frame time (16.7 ms), and a steady frame of the same screen beside it.
//
// Each reports heap allocations per iteration beside its time.
#include "allocation_counter.h"
#include "headless_app_bench.h"

#include <agent_like_form.h>
#include <app.h>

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

// The same screen, unchanged, painted and presented.
void BM_MaterialSteadyFrame1080p(benchmark::State& state) {
  Form form;
  BenchUi ui(form);
  const std::size_t before = bench::allocationCount();
  for (auto _ : state) ui.headless.embedder.pumpFrame(true);
  bench::reportAllocationsSince(state, before);
}
BENCHMARK(BM_MaterialSteadyFrame1080p)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine::material
