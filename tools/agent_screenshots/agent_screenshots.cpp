// agent_screenshots: renders the agent screen headlessly to PNG files, for a person to look at.
// The agent runs as it ships (frame, theme, screen, real platform facts) on the in-process
// embedder, driven through its semantics as a user would drive it.
//
//   agent_screenshots OUTPUT_DIR          the whole set, one file per state (below)
//   agent_screenshots --start FILE        the start state alone, 1280 × 720 at scale 1
#include "agent_harness.h"

#include <ui/core/input_events.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tarvik::testing::AgentHarness;

struct Shot {
  std::string name;
  int width = 1280;
  int height = 720;
  double scale = 1.0;
  std::function<void(AgentHarness&)> steps = {};
};

void authorize(AgentHarness& agent) {
  agent.tap("Je confirme que cet appareil est autorisé pour ce projet.", engine::ui::SemanticsRole::CheckBox);
}

// A plain-HTTP URL makes the TLS check a warning row among four passed ones.
void runChecksWithOneWarning(AgentHarness& agent) {
  authorize(agent);
  agent.tap("URL Tarvik", engine::ui::SemanticsRole::TextField);
  agent.press(engine::ui::keys::End);
  for (int i = 0; i < 40; ++i) agent.press(engine::ui::keys::Backspace);
  agent.type("http://workspace.tarvik.example");
  agent.tap("Lancer les contrôles", engine::ui::SemanticsRole::Button);
  agent.advance(700ms);
}

// Down to the results, as a person scrolls to read them.
void scrollToResults(AgentHarness& agent) {
  agent.embedder().wheel(640, 400, 30);
  agent.advance(1s);
}

std::vector<Shot> shots() {
  return {
      {.name = "start"},
      {.name = "checks_with_warning",
       .steps =
           [](AgentHarness& agent) {
             runChecksWithOneWarning(agent);
             scrollToResults(agent);
           }},
      {.name = "busy",
       .steps =
           [](AgentHarness& agent) {
             authorize(agent);
             agent.tap("Lancer les contrôles", engine::ui::SemanticsRole::Button);
             agent.embedder().wheel(640, 400, 30);
             agent.advance(300ms);
           }},
      {.name = "transient_message",
       .steps =
           [](AgentHarness& agent) {
             agent.tap("Lancer les contrôles", engine::ui::SemanticsRole::Button);
             agent.advance(1s);
           }},
      {.name = "stacked_764", .width = 764, .height = 1100, .steps = runChecksWithOneWarning},
      {.name = "wide_1920x1080_scale1_5",
       .scale = 1.5,
       .steps =
           [](AgentHarness& agent) {
             runChecksWithOneWarning(agent);
             scrollToResults(agent);
           }},
  };
}

bool render(const Shot& shot, const std::string& path) {
  AgentHarness agent({.width = shot.width,
                      .height = shot.height,
                      .scale = shot.scale,
                      .assetsPath = TARVIK_ASSETS_DIR,
                      .fontDirectory = SCREENSHOT_FONT_DIR});
  if (shot.steps) shot.steps(agent);
  agent.embedder().pumpFrame(true);
  if (!agent.embedder().writeLastFramePng(path)) {
    std::fprintf(stderr, "agent_screenshots: could not write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--start") return render(shots().front(), argv[2]) ? 0 : 1;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR | --start FILE\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code error;
  std::filesystem::create_directories(out, error);
  if (error) {
    std::fprintf(stderr, "agent_screenshots: cannot create %s: %s\n", out.string().c_str(), error.message().c_str());
    return 1;
  }
  for (const Shot& shot : shots()) {
    if (!render(shot, (out / (shot.name + ".png")).string())) return 1;
  }
  std::printf("agent_screenshots: %zu pictures in %s\n", shots().size(), out.string().c_str());
  return 0;
}
