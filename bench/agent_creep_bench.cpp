// What a long session costs in memory: the agent screen driven through the actions a person
// repeats (the pointer over a button and away, a character typed and taken back, the context
// menu opened and closed, the window resized and back, the focus into an empty field and out
// again with frames at a display's moments, a synchronisation with a loopback workspace and its
// transient message), first to warm every cache up, then 5,000 actions more (rounded up to
// whole rounds of them, so that the screen ends as it began). It reports what the heap held and
// what the process's anonymous memory grew by, per action, over those: after the warm-up, a
// session should hold what it held at the start.
//
//   build/bench/bench/agent_creep_bench
#include <io/testing/loopback_server.h>
#include "agent_harness.h"
#include "allocation_counter.h"

#include <ui/core/input_events.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using engine::ui::SemanticsRole;
using tarvik::testing::AgentHarness;
namespace keys = engine::ui::keys;

constexpr const char* kAuthorisationRow = "Je confirme que cet appareil est autorisé pour ce projet.";
constexpr const char* kSyncButton = "Synchroniser avec Tarvik";
constexpr int kWarmUpActions = 1000;
constexpr int kMeasuredActions = 5000;

// The process's anonymous resident memory, in bytes.
long long anonymousBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("RssAnon:", 0) == 0) return std::stoll(line.substr(8)) * 1024;
  }
  return 0;
}

void BM_AgentMemoryPerAction(benchmark::State& state) {
  engine::io::testing::LoopbackServer server;
  // Tall enough that every control is on screen.
  AgentHarness agent({.width = 1280, .height = 1000, .assetsPath = BENCH_ASSETS_DIR, .fontDirectory = BENCH_FONT_DIR});
  agent.tap(kAuthorisationRow, SemanticsRole::CheckBox);
  agent.tap("URL Tarvik", SemanticsRole::TextField);
  agent.press('A', ENGINE_MOD_CONTROL);
  agent.type(server.url(""));
  agent.tap("Jeton d’enrôlement", SemanticsRole::TextField);
  agent.type("tv_agent_bench");
  agent.advance(2s);
  // The checks first, with their pause on the virtual clock, so that a sync does not wait for it.
  agent.tap("Lancer les contrôles", SemanticsRole::Button);
  agent.advance(2s);
  const engine::ui::Point button = agent.node(kSyncButton, SemanticsRole::Button).center();
  const engine::ui::Point field = agent.node("Région d’exécution", SemanticsRole::TextField).center();
  auto& embedder = agent.embedder();
  // Frames come once per display period, from a moment that differs from one movement to the
  // next, as a real display's do: a field's label rising or falling is drawn at moments of its
  // movement that differ each time.
  constexpr std::chrono::microseconds kPeriod{16'667};
  std::chrono::microseconds phase{0};
  const auto framesOfADisplay = [&](std::chrono::microseconds duration) {
    agent.advance(phase);
    for (auto shown = phase; shown < duration; shown += kPeriod) agent.advance(kPeriod);
    phase = (phase + std::chrono::microseconds{3'137}) % kPeriod;
  };

  const std::vector<std::function<void()>> actions = {
      [&] {
        embedder.pointerMove(button.x, button.y);
        agent.advance(200ms);
      },
      [&] {
        embedder.pointerMove(button.x, button.y - 80);
        agent.advance(200ms);
      },
      [&] {
        agent.tap("Région d’exécution", SemanticsRole::TextField);
        agent.type("x");
        agent.advance(600ms);
      },
      [&] {
        agent.press(keys::Backspace);
        agent.advance(600ms);
      },
      [&] {
        embedder.pointerDown(field.x, field.y, 2);
        embedder.pointerUp(field.x, field.y, 2);
        agent.advance(300ms);
      },
      [&] {
        agent.press(keys::Escape);
        agent.advance(300ms);
      },
      [&] {
        embedder.resize(1180, 980, 1.0);
        agent.advance(50ms);
      },
      [&] {
        embedder.resize(1280, 1000, 1.0);
        agent.advance(50ms);
      },
      [&] {
        agent.tap("Secret du scope signé", SemanticsRole::TextField);
        framesOfADisplay(300ms);
      },
      [&] {
        agent.press(keys::Tab);
        framesOfADisplay(300ms);
      },
      [&] {
        agent.tap(kSyncButton, SemanticsRole::Button);
        if (!agent.runUntil([&] { return agent.node(kSyncButton, SemanticsRole::Button).enabled; }, 10s)) {
          state.SkipWithError("the sync never ended");
        }
        agent.advance(5s);  // its message shown and gone
      },
  };
  // Whole rounds: a round that stopped with the menu open would count the menu as growth.
  const int round = static_cast<int>(actions.size());
  const int measured = (kMeasuredActions + round - 1) / round * round;
  const auto act = [&](int count) {
    for (int i = 0; i < count; ++i) actions[static_cast<std::size_t>(i % round)]();
  };
  act((kWarmUpActions + round - 1) / round * round);
  long long heapGrowth = 0, anonymousGrowth = 0;
  for (auto _ : state) {
    const long long heap = bench::liveHeapBytes();
    const long long anonymous = anonymousBytes();
    act(measured);
    heapGrowth = bench::liveHeapBytes() - heap;
    anonymousGrowth = anonymousBytes() - anonymous;
  }
  if (!agent.shown("En ligne")) state.SkipWithError("the syncs did not reach the workspace");
  state.counters["actions"] = measured;
  state.counters["heap_B/action"] = static_cast<double>(heapGrowth) / measured;
  state.counters["heap_B"] = static_cast<double>(heapGrowth);
  state.counters["anon_B/action"] = static_cast<double>(anonymousGrowth) / measured;
  state.counters["anon_B"] = static_cast<double>(anonymousGrowth);
}
BENCHMARK(BM_AgentMemoryPerAction)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
