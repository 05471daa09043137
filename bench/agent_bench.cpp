// The agent screen's benchmarks, each beside what it is judged against:
//
// - the first frame of the agent screen from the engine's creation, headless, with cold font
//   caches (a new embedder, font collection and glyph cache each time);
// - the full screen (a whole rebuild, layout and paint, as an update step of the state causes)
//   at 1920 × 1080, scale 1.5, with the ratio to clearing the same frame, which is measured in the
//   same run (a keystroke, a caret blink, a hover and a whole repaint at that size are in
//   agent_frame_bench.cpp);
// - the whole flow headlessly once (checks, registration against a loopback server, a worker
//   run through the fake interpreter): run it alone under `/usr/bin/time -v` for its peak
//   memory (see the README).
//
// Each reports heap allocations per iteration beside its time.
#include <io/testing/loopback_server.h>
#include "agent_harness.h"
#include "allocation_counter.h"

#include <graphics/canvas.h>
#include <graphics/surface.h>
#include <ui/core/input_events.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using namespace std::chrono_literals;
using engine::ui::SemanticsRole;
using tarvik::testing::AgentHarness;
using tarvik::testing::AgentHarnessOptions;

constexpr const char* kAuthorisationRow = "Je confirme que cet appareil est autorisé pour ce projet.";

AgentHarnessOptions at1080(tarvik::AgentPlatform platform = tarvik::systemPlatform()) {
  return {.width = 1280,
          .height = 720,
          .scale = 1.5,
          .assetsPath = BENCH_ASSETS_DIR,
          .fontDirectory = BENCH_FONT_DIR,
          .platform = std::move(platform)};
}

// From nothing to the first presented frame of the agent screen.
void BM_AgentFirstFrameCold(benchmark::State& state) {
  for (auto _ : state) {
    auto agent = std::make_unique<AgentHarness>(AgentHarnessOptions{
        .width = 1280, .height = 720, .assetsPath = BENCH_ASSETS_DIR, .fontDirectory = BENCH_FONT_DIR});
    benchmark::DoNotOptimize(agent->embedder().lastFrame().data());
    state.PauseTiming();  // the teardown is not part of the start
    agent.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AgentFirstFrameCold)->Unit(benchmark::kMillisecond);

// Space on the focused authorisation row: an update step of the screen's state, so the whole
// screen is rebuilt, laid out and painted.
void BM_AgentFullScreenFrame1080(benchmark::State& state) {
  AgentHarness agent(at1080());
  for (int i = 0; i < 5; ++i) agent.press(engine::ui::keys::Tab);
  if (agent.focusedLabel() != kAuthorisationRow) state.SkipWithError("the authorisation row is not focused");
  agent.advance(300ms);

  // The same run's clear of the same frame, for the ratio.
  engine::gfx::Surface surface(1920, 1080);
  engine::gfx::Canvas canvas(surface, 1.5f);
  const auto clearStart = std::chrono::steady_clock::now();
  constexpr int kClears = 200;
  for (int i = 0; i < kClears; ++i) {
    canvas.reset(1.5f);
    canvas.clear(engine::gfx::Color(0xFFF7FAFE));
    benchmark::DoNotOptimize(surface.data());
  }
  const double clearSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - clearStart).count() / kClears;

  const std::size_t before = bench::allocationCount();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    agent.embedder().pressKey(engine::ui::keys::Space);
    if (!agent.embedder().pumpFrame()) state.SkipWithError("the update step asked for no frame");
  }
  const double frameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                              static_cast<double>(state.iterations());
  bench::reportAllocationsSince(state, before);
  state.counters["clear_ms"] = clearSeconds * 1e3;
  state.counters["frame/clear"] = frameSeconds / clearSeconds;
}
BENCHMARK(BM_AgentFullScreenFrame1080)->Unit(benchmark::kMillisecond);

// The whole flow once per iteration: checks, a registration with a loopback server, a worker
// run through the fake interpreter found on the search path as "py".
void BM_AgentWholeFlow(benchmark::State& state) {
  engine::io::testing::LoopbackServer server;
  const std::filesystem::path folder = engine::io::testing::makeTemporaryDirectory();
  std::filesystem::create_directories(folder / "tools");
  std::ofstream(folder / "tools" / "tarvik_engine.py") << "# engine\n";
  std::filesystem::create_directories(folder / "bin");
  std::filesystem::create_symlink(engine::io::testing::fakeInterpreterPath(), folder / "bin" / "py");
  setenv("PATH", (folder / "bin").c_str(), 1);
  tarvik::AgentPlatform platform = tarvik::systemPlatform();
  platform.executableDirectory = [folder] { return folder.string(); };

  for (auto _ : state) {
    AgentHarness agent({.width = 1280,
                        .height = 1000,
                        .assetsPath = BENCH_ASSETS_DIR,
                        .fontDirectory = BENCH_FONT_DIR,
                        .platform = platform});
    auto replace = [&](const char* field, const std::string& text) {
      agent.tap(field, SemanticsRole::TextField);
      agent.press('A', ENGINE_MOD_CONTROL);
      agent.type(text);
    };
    agent.tap(kAuthorisationRow, SemanticsRole::CheckBox);
    replace("URL Tarvik", server.url(""));
    replace("Jeton d’enrôlement", "tv_agent_bench");
    replace("Secret du scope signé", "bench-secret");
    agent.tap("Lancer les contrôles", SemanticsRole::Button);
    agent.advance(700ms);
    agent.tap("Synchroniser avec Tarvik", SemanticsRole::Button);
    if (!agent.runUntil([&] { return agent.shown("Synchronisation terminée."); })) state.SkipWithError("no sync");
    agent.advance(5s);
    agent.tap("Traiter le prochain job signé", SemanticsRole::Button);
    if (!agent.runUntil([&] { return agent.shown("Job traité ou file vide."); })) state.SkipWithError("no worker run");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AgentWholeFlow)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
