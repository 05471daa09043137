// The agent's screen at 1920 × 1080 device pixels, scale 1.5, each frame beside clearing that
// frame in the same run: a keystroke in the token field until the frame that shows it has been
// presented (also with an assistive client attached), a caret blink's frame, a hover's frame on
// the checks button, and a whole repaint; and the first build of the screen's accessibility tree.
#include "frame_benchmarks.h"

#include <accessibility_tree.h>
#include <agent_harness.h>

#include <benchmark/benchmark.h>

namespace tarvik {
namespace {

struct AgentBench {
  AgentBench()
      : agent({.width = 1280,
               .height = 720,
               .scale = 1.5,
               .assetsPath = BENCH_ASSETS_DIR,
               .fontDirectory = BENCH_FONT_DIR,
               .checkLentFrames = false}) {
    // The token field focused, its label risen: where the keystrokes go.
    agent.tap("Jeton d’enrôlement", engine::ui::SemanticsRole::TextField);
    agent.advance(std::chrono::milliseconds(300));
  }
  testing::AgentHarness agent;
};

void BM_AgentFrameClear1080p(benchmark::State& state) { bench::clearFrames(state, 1920, 1080); }
BENCHMARK(BM_AgentFrameClear1080p)->Unit(benchmark::kMillisecond);

void BM_AgentTokenKeystrokeToFrame1080p(benchmark::State& state) {
  AgentBench bench;
  bench::keystrokeFrames(state, bench.agent.embedder());
}
BENCHMARK(BM_AgentTokenKeystrokeToFrame1080p)->Unit(benchmark::kMillisecond);

// The same keystroke with an assistive client attached: the frame and the accessibility update
// that goes with it.
void BM_AgentTokenKeystrokeToFrameWithAccessibility1080p(benchmark::State& state) {
  AgentBench bench;
  bench.agent.embedder().requestAccessibility();
  bench.agent.frame();
  bench::keystrokeFrames(state, bench.agent.embedder());
}
BENCHMARK(BM_AgentTokenKeystrokeToFrameWithAccessibility1080p)->Unit(benchmark::kMillisecond);

// The whole tree of the agent screen, built the first time a client asks (a fresh tree each
// iteration, over the same laid-out screen).
void BM_AgentAccessibilityFirstBuild(benchmark::State& state) {
  AgentBench bench;
  for (auto _ : state) {
    engine::ui::AccessibilityTree tree(bench.agent.app().tree());
    benchmark::DoNotOptimize(tree.update());
  }
}
BENCHMARK(BM_AgentAccessibilityFirstBuild)->Unit(benchmark::kMicrosecond);

void BM_AgentCaretBlinkFrame1080p(benchmark::State& state) {
  AgentBench bench;
  bench::caretBlinkFrames(state, bench.agent.embedder());
}
BENCHMARK(BM_AgentCaretBlinkFrame1080p)->Unit(benchmark::kMillisecond);

void BM_AgentHoverFrame1080p(benchmark::State& state) {
  AgentBench bench;
  const auto button = bench.agent.node("Lancer les contrôles", engine::ui::SemanticsRole::Button);
  bench::hoverFrames(state, bench.agent.embedder(), button.center(), {button.center().x, button.rect.y - 30});
}
BENCHMARK(BM_AgentHoverFrame1080p)->Unit(benchmark::kMillisecond);

void BM_AgentWholeRepaint1080p(benchmark::State& state) {
  AgentBench bench;
  bench::wholeRepaints(state, bench.agent.embedder(), bench.agent.app());
}
BENCHMARK(BM_AgentWholeRepaint1080p)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
