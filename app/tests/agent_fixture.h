// The agent under test: its whole application on the headless embedder (agent_harness.h) with
// a platform of the test's own: a fixed host name, OS version and clock, an executable
// directory in a fresh temporary folder, and an environment that the test extends (it is what
// the worker gets, so it steers the fake interpreter).
#pragma once

#include <io/testing/loopback_server.h>
#include "agent_harness.h"

#include <io/platform_facts.h>
#include <ui/core/input_events.h>
#include <ui/semantics/semantics.h>
#include <ui/testing/headless_ui_test.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvik::testing {

using engine::ui::SemanticsRole;
namespace keys = engine::ui::keys;

inline constexpr const char* kAuthorisationRow = "Je confirme que cet appareil est autorisé pour ce projet.";
inline constexpr const char* kChecksButton = "Lancer les contrôles";
inline constexpr const char* kSyncButton = "Synchroniser avec Tarvik";
inline constexpr const char* kWorkerButton = "Traiter le prochain job signé";
inline constexpr engine::io::LocalDateTime kNow{2025, 3, 7, 14, 5, 59, 640};

// Its helpers are public so that tables of cases can hold steps that drive it.
class AgentFixture : public ::testing::Test {
 public:
  void TearDown() override {
    stopAgent();
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::u8path(directory_), ignored);
  }

  // Tall enough by default that every control is on screen without scrolling.
  void start(int width = 1280, int height = 1000) {
    AgentPlatform platform{
        .executableDirectory =
            [this] {
              failIfNamed("executableDirectory");
              return directory_;
            },
        .hostName = [] { return std::string("DESK-42"); },
        .osVersionText =
            [this] {
              failIfNamed("osVersionText");
              return std::string("Windows 10 Pro 10.0 (Build 19045)");
            },
        .environment =
            [this] {
              failIfNamed("environment");
              return environment;
            },
        .localNow =
            [this] {
              failIfNamed("localNow");
              return kNow;
            },
        .appExecutionAlias =
            [this](const std::string& program) {
              failIfNamed("appExecutionAlias");
              const auto given = aliases.find(program);
              return given != aliases.end() ? std::optional(given->second) : engine::io::appExecutionAliasOf(program);
            },
        // Direct unless the test names a proxy: the machine's own settings must not steer it.
        .proxyRoute =
            [this](const engine::io::Url& url) {
              failIfNamed("proxyRoute");
              return proxyRoute ? proxyRoute(url) : engine::io::ProxyRoute::directly();
            },
    };
    stopAgent();  // one loop per thread at a time
    agent_ = std::make_unique<AgentHarness>(AgentHarnessOptions{.width = width,
                                                                .height = height,
                                                                .assetsPath = AGENT_TEST_ASSETS_DIR,
                                                                .fontDirectory = AGENT_TEST_FONT_DIR,
                                                                .platform = std::move(platform)});
  }

  AgentHarness& agent() { return *agent_; }
  // The executable directory the agent sees, and a path inside it.
  const std::string& directory() const { return directory_; }
  std::string inDirectory(const std::string& relative) const {
    std::string path = directory_ + kPathSeparator + relative;
    std::replace(path.begin(), path.end(), '/', kPathSeparator);
    return path;
  }
  void installEngineScript() const {
    std::filesystem::create_directories(std::filesystem::u8path(inDirectory("tools")));
    std::ofstream(std::filesystem::u8path(inDirectory("tools/tarvik_engine.py"))) << "# engine\n";
  }

  // What a person sees of the state: every node's role, label, value, enabled and checked
  // flags, in reading order, less the transient messages named.
  std::vector<std::string> screenState(const std::vector<std::string>& messages = {}) const {
    std::vector<std::string> lines;
    for (const auto& n : agent_->semantics().nodes) {
      if (std::find(messages.begin(), messages.end(), n.label) != messages.end()) continue;
      lines.push_back(std::to_string(static_cast<int>(n.role)) + "|" + n.label + "|" + n.value + "|" +
                      (n.enabled ? "on" : "off") + "|" + (n.checked ? (*n.checked ? "x" : "o") : "-"));
    }
    return lines;
  }

  void authorize() { agent_->tap(kAuthorisationRow, SemanticsRole::CheckBox); }
  // Replaces a field's text as a person would: select all, then type.
  void fill(const std::string& label, const std::string& text) {
    agent_->tap(label, SemanticsRole::TextField);
    agent_->press('A', ENGINE_MOD_CONTROL);
    if (text.empty()) {
      agent_->press(keys::Backspace);
    } else {
      agent_->type(text);
    }
  }
  std::string fieldText(const std::string& label) const { return agent_->node(label, SemanticsRole::TextField).value; }
  bool buttonEnabled(const std::string& label) const { return agent_->node(label, SemanticsRole::Button).enabled; }

  engine::io::Environment environment = engine::io::processEnvironment();
  // The platform fact that fails when the agent reads it ("environment", "localNow"...), for a
  // test of what an action does when a step throws; empty: none.
  std::string failingFact;
  // Programs that the agent is to take for App Execution Aliases, by the name it starts them by.
  std::map<std::string, engine::io::AppExecutionAlias> aliases;
  // The proxy that the user's settings would give; direct when none is set.
  std::function<engine::io::ProxyRoute(const engine::io::Url&)> proxyRoute;

 private:
  void stopAgent() {
    if (agent_) agent_->closeApp();
    agent_.reset();
  }
  void failIfNamed(const char* fact) const {
    if (failingFact == fact) throw std::runtime_error(std::string(fact) + " failed, as the test asked");
  }

  std::string directory_ = engine::io::testing::makeTemporaryDirectory();
  std::unique_ptr<AgentHarness> agent_;
};

}  // namespace tarvik::testing
