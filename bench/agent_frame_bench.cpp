// The agent's screen at 1920 × 1080 device pixels, scale 1.5, each frame beside clearing that
// frame in the same run (in the cache and from main memory): a keystroke in the token field
// until the frame that shows it has been presented (also with an assistive client attached), a
// caret blink's frame, a hover's frame on the checks button, a frame of a transient message's
// fades, and a whole repaint; and the first build of the screen's accessibility tree.
#include "frame_benchmarks.h"

#include <material/components/message_host.h>
#include <ui/core/input_events.h>

#include <agent_harness.h>
#include <ui/semantics/accessibility_tree.h>

#include <benchmark/benchmark.h>

namespace tarvik {
namespace {

struct AgentBench {
  AgentBench()
      : agent({.width = 1280,
               .height = 720,
               .scale = 1.5,
               .assetsPath = BENCH_ASSETS_DIR,
               .fontDirectory = BENCH_FONT_DIR}) {
    // The token field focused, its label risen: where the keystrokes go.
    agent.tap("Jeton d’enrôlement", engine::ui::SemanticsRole::TextField);
    agent.advance(std::chrono::milliseconds(300));
  }
  testing::AgentHarness agent;
};

void BM_AgentFrameClear1080p(benchmark::State& state) { bench::clearFrames(state, 1920, 1080); }
BENCHMARK(BM_AgentFrameClear1080p)->Unit(benchmark::kMicrosecond);

void BM_AgentFrameClear1080pFromMemory(benchmark::State& state) { bench::clearFramesFromMemory(state, 1920, 1080); }
BENCHMARK(BM_AgentFrameClear1080pFromMemory)->Unit(benchmark::kMicrosecond);

void BM_AgentTokenKeystrokeToFrame1080p(benchmark::State& state) {
  AgentBench bench;
  bench::keystrokeFrames(state, bench.agent.embedder());
}
BENCHMARK(BM_AgentTokenKeystrokeToFrame1080p)->Unit(benchmark::kMicrosecond);

// The same keystroke with an assistive client attached: the frame and the accessibility update
// that goes with it.
void BM_AgentTokenKeystrokeToFrameWithAccessibility1080p(benchmark::State& state) {
  AgentBench bench;
  bench.agent.embedder().requestAccessibility();
  bench.agent.frame();
  bench::keystrokeFrames(state, bench.agent.embedder());
}
BENCHMARK(BM_AgentTokenKeystrokeToFrameWithAccessibility1080p)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_AgentCaretBlinkFrame1080p)->Unit(benchmark::kMicrosecond);

void BM_AgentHoverFrame1080p(benchmark::State& state) {
  AgentBench bench;
  const auto button = bench.agent.node("Lancer les contrôles", engine::ui::SemanticsRole::Button);
  bench::hoverFrames(state, bench.agent.embedder(), button.center(), {button.center().x, button.rect.y - 30});
}
BENCHMARK(BM_AgentHoverFrame1080p)->Unit(benchmark::kMicrosecond);

// One frame of a transient message fading in or out, at a display's pace of 60 frames a
// second. The message is a refusal (the sync button pressed from the keyboard without the
// authorisation); between the fades, untimed, it stays and goes.
void BM_AgentToastFadeFrame1080p(benchmark::State& state) {
  using engine::material::MessageHost;
  constexpr auto kFrame = std::chrono::microseconds(16667);
  testing::AgentHarness agent(
      {.width = 1280, .height = 720, .scale = 1.5, .assetsPath = BENCH_ASSETS_DIR, .fontDirectory = BENCH_FONT_DIR});
  auto& embedder = agent.embedder();
  for (int i = 0; i < 20 && agent.focusedLabel() != "Synchroniser avec Tarvik"; ++i) {
    agent.press(engine::ui::keys::Tab);
  }
  if (agent.focusedLabel() != "Synchroniser avec Tarvik") state.SkipWithError("the sync button is not focused");
  agent.advance(std::chrono::milliseconds(500));
  const int fadeInFrames = static_cast<int>(MessageHost::kFadeIn / kFrame);
  const int fadeOutFrames = static_cast<int>(MessageHost::kFadeOut / kFrame);
  const std::size_t before = bench::allocationCount();
  bench::ChangedPixels changed(embedder);
  int step = fadeInFrames + fadeOutFrames;  // a message is posted before the first frame
  for (auto _ : state) {
    if (step == fadeInFrames + fadeOutFrames || step == fadeInFrames) {
      state.PauseTiming();
      if (step == fadeInFrames) {
        embedder.advance(MessageHost::kDisplayTime);
      } else {
        embedder.advance(std::chrono::seconds(1));  // the last message gone
        embedder.pumpFrame();
        embedder.pressKey(engine::ui::keys::Space);
        embedder.pumpFrame();
        step = 0;
      }
      changed.skip();
      state.ResumeTiming();
    }
    embedder.advance(kFrame);
    if (!embedder.pumpFrame()) state.SkipWithError("the fade asked for no frame");
    changed.frame();
    ++step;
  }
  bench::reportAllocationsSince(state, before);
  changed.report(state);
}
BENCHMARK(BM_AgentToastFadeFrame1080p)->Unit(benchmark::kMicrosecond);

void BM_AgentWholeRepaint1080p(benchmark::State& state) {
  AgentBench bench;
  bench::wholeRepaints(state, bench.agent.embedder(), bench.agent.app());
}
BENCHMARK(BM_AgentWholeRepaint1080p)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
