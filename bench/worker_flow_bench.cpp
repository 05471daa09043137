// A worker run against the local workspace, from the press of "Traiter le prochain job signé" to
// its message: the agent on the headless embedder, the real engine script under Debian's python3,
// the local workspace on loopback, one inventory.system job claimed, verified, executed and
// reported each time. Wall-clock time: most of it is spent in the child. The script's own start
// (interpreter and imports) is measured apart by bench/engine_run_timing.py.
#include "agent_harness.h"
#include "local_workspace_process.h"

#include <benchmark/benchmark.h>
#include <io/testing/loopback_server.h>
#include <ui/core/input_events.h>

#include <cstdlib>
#include <filesystem>

namespace tarvik::testing {
namespace {

using namespace std::chrono_literals;
using engine::ui::SemanticsRole;

constexpr const char* kToken = "tv_agent_bench";
constexpr const char* kSecret = "secret-du-scope-bench-6mQr-2xLv-9cJs";
constexpr int kRuns = 20;

void fill(AgentHarness& agent, const std::string& label, const std::string& text) {
  agent.tap(label, SemanticsRole::TextField);
  agent.press('A', ENGINE_MOD_CONTROL);
  agent.type(text);
}

void BM_WorkerRunAgainstTheLocalWorkspace(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path directory = engine::io::testing::makeTemporaryDirectory();
  fs::create_directories(directory / "tools");
  fs::copy_file(TARVIK_ENGINE_SCRIPT, directory / "tools" / "tarvik_engine.py");
  // Only Debian's python3 on the search path, as in the end-to-end tests.
  fs::create_directories(directory / "interpreters");
  fs::create_symlink(TARVIK_PYTHON3, directory / "interpreters" / "python3");
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (directory / "interpreters").c_str(), 1);
  {
    LocalWorkspaceProcess workspace(kToken, kSecret, {"--jobs", std::to_string(kRuns + 1)});
    AgentPlatform platform = systemPlatform();
    platform.executableDirectory = [directory] { return directory.string(); };
    AgentHarness agent({.width = 1280,
                        .height = 1000,
                        .assetsPath = BENCH_ASSETS_DIR,
                        .fontDirectory = BENCH_FONT_DIR,
                        .platform = std::move(platform)});
    agent.tap("Je confirme que cet appareil est autorisé pour ce projet.", SemanticsRole::CheckBox);
    fill(agent, "URL Tarvik", workspace.url());
    fill(agent, "Jeton d’enrôlement", kToken);
    fill(agent, "Secret du scope signé", kSecret);
    for (auto _ : state) {
      agent.tap("Traiter le prochain job signé", SemanticsRole::Button);
      const bool ended = agent.runUntil([&] { return agent.shown("Job traité ou file vide."); });
      state.PauseTiming();
      if (!ended) state.SkipWithError("the worker run did not end with success");
      agent.advance(5s);  // the message goes, so that the next one is seen
      state.ResumeTiming();
    }
  }
  setenv("PATH", savedPath.c_str(), 1);
  std::error_code ignored;
  fs::remove_all(directory, ignored);
}
BENCHMARK(BM_WorkerRunAgainstTheLocalWorkspace)->Iterations(kRuns)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik::testing
