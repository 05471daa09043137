// Component framework benchmarks: what an update step costs (rebuild plus layout of a screen of
// about 200 components), what a steady frame costs, and a keystroke in a text field until its
// new frame is presented at 1920 × 1080 device pixels, scale 1.5.
//
// Each reports heap allocations per iteration beside its time: rebuilding makes components
// and so allocates; laying out and painting an unchanged tree is meant not to.
#include <ui/core/app.h>
#include <ui/core/stateful_component.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/flex.h>
#include <ui/layout/padding.h>
#include <ui/painting/decorated_box.h>
#include <ui/painting/icon.h>
#include <ui/painting/text.h>
#include <ui/scrolling/scroll_view.h>
#include <ui/text_entry/editable_text.h>
#include "allocation_counter.h"
#include "frame_benchmarks.h"
#include "headless_app_bench.h"

#include <benchmark/benchmark.h>

namespace engine::ui {
namespace {

// Eight components a row, 25 rows: the 200 of a busy screen, with the text field on top when
// one is given.
class Screen final : public StatefulComponent {
 public:
  Screen(std::function<void()>* touch, TextEditingController* field) : touch(touch), field(field) {}
  std::unique_ptr<StateBase> createState() const override;
  std::function<void()>* touch;
  TextEditingController* field;
};

class ScreenState final : public State<Screen> {
 public:
  void initState() override {
    if (component().touch) *component().touch = [this] { setState([&] { ++generation_; }); };
  }
  ComponentRef build(BuildPlace&) override {
    Children rows;
    if (component().field) {
      rows.push_back(
          padding(EdgeInsets::all(8), editableText(*component().field, {.style = {.size = 14.f}, .autofocus = true})));
    }
    for (int i = 0; i < 25; ++i) {
      rows.push_back(padding(
          EdgeInsets::symmetric(16, 4),
          row({icon(i % 2 ? "check_circle_outline" : "warning_amber", {.size = 20.f}),
               expanded(text("Contrôle " + std::to_string(i) + " · disque, mémoire et services", {.size = 14.f})),
               decoratedBox(
                   {.color = Color(0xFFE0F2F7), .radius = 8},
                   padding(EdgeInsets::symmetric(8, 2), text(std::to_string(generation_ + i), {.size = 12.f})))},
              {.cross = CrossAxisAlignment::Center, .gap = 12})));
    }
    return scrollView(column(std::move(rows), {.cross = CrossAxisAlignment::Stretch}));
  }

 private:
  int generation_ = 0;
};

std::unique_ptr<StateBase> Screen::createState() const { return std::make_unique<ScreenState>(); }

using BenchUi = bench::HeadlessAppBench;

// An update step at the root: all 200 components made again, reconciled and laid out.
void BM_RebuildAndLayout200(benchmark::State& state) {
  std::function<void()> touch;
  BenchUi ui(make<Screen>(&touch, nullptr));
  Tree& tree = ui.app().tree();
  const Size window{1280, 720};
  const std::size_t before = bench::allocationCount();
  for (auto _ : state) {
    touch();
    tree.rebuildDirty();
    tree.layout(window);
  }
  bench::reportAllocationsSince(state, before);
}
BENCHMARK(BM_RebuildAndLayout200)->Unit(benchmark::kMicrosecond);

// Layout alone of the same unchanged tree, as every frame does it.
void BM_Layout200Steady(benchmark::State& state) {
  BenchUi ui(make<Screen>(nullptr, nullptr));
  Tree& tree = ui.app().tree();
  const std::size_t before = bench::allocationCount();
  for (auto _ : state) tree.layout({1280, 720});
  bench::reportAllocationsSince(state, before);
}
BENCHMARK(BM_Layout200Steady)->Unit(benchmark::kMicrosecond);

// A whole frame of the unchanged screen, painted and presented at 1920 × 1080.
void BM_SteadyFrame1080p(benchmark::State& state) {
  BenchUi ui(make<Screen>(nullptr, nullptr));
  const std::size_t before = bench::allocationCount();
  for (auto _ : state) ui.embedder().pumpFrame(true);
  bench::reportAllocationsSince(state, before);
}
BENCHMARK(BM_SteadyFrame1080p)->Unit(benchmark::kMillisecond);

// A typed character (then a backspace, so the text stays the same length) until the frame
// that shows it has been presented.
void BM_KeystrokeToFrame1080p(benchmark::State& state) {
  TextEditingController field("Un texte déjà saisi dans le champ");
  BenchUi ui(make<Screen>(nullptr, &field));
  bench::keystrokeFrames(state, ui.embedder());
  if (field.text().empty()) state.SkipWithError("the field lost its text");
}
BENCHMARK(BM_KeystrokeToFrame1080p)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine::ui
