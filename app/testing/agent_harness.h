// AgentHarness: the agent's whole application (frame, theme, screen) on the headless embedder,
// driven as a person would: by semantics (find by label, tap), keys, typed text and the
// virtual clock. Faces are given by file (Liberation Sans as "Arial", DejaVu Sans behind it)
// so that every machine lays the screen out alike. Tests, the screenshot tool and the
// benchmarks all run the agent through it.
#pragma once

#include "agent_platform.h"

#include <headless/headless_loop.h>
#include <ui/core/app.h>
#include <ui/semantics/semantics.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik::testing {

struct AgentHarnessOptions {
  int width = 1280;  // logical pixels
  int height = 720;
  double scale = 1.0;
  std::string assetsPath;
  std::string fontDirectory = "/usr/share/fonts/truetype";
  AgentPlatform platform = systemPlatform();
  bool checkLentFrames = true;  // see HeadlessOptions
};

class AgentHarness {
 public:
  // Starts the application and draws its first frame.
  explicit AgentHarness(AgentHarnessOptions options);
  AgentHarness(const AgentHarness&) = delete;
  AgentHarness& operator=(const AgentHarness&) = delete;
  ~AgentHarness();

  engine::headless::HeadlessEmbedder& embedder() { return headless_->embedder; }
  engine::ui::App& app() { return *app_; }
  // Tears the screen down as closing the window does; the loop stays for what outlives it.
  void closeScreen() { app_.reset(); }

  // Produces the frame that changes asked for; false when nothing asked.
  bool frame() { return embedder().pumpFrame(); }
  engine::ui::SemanticsSnapshot semantics() const { return app_->semantics(); }
  bool shown(std::string_view label) const { return semantics().find(label) != nullptr; }
  // The node with this label (and role); a failure that lists what there is when it is missing.
  engine::ui::SemanticsNode node(std::string_view label,
                                 std::optional<engine::ui::SemanticsRole> role = std::nullopt) const {
    return semantics().get(label, role);
  }
  // The label of the focused control, or empty.
  std::string focusedLabel() const;

  void tap(std::string_view label, std::optional<engine::ui::SemanticsRole> role = std::nullopt);
  void press(int keyCode, std::uint32_t modifiers = 0);
  void type(const std::string& utf8);
  void advance(std::chrono::microseconds duration);
  // Runs what other threads hand back (a process, an exchange) in real time, drawing each
  // change, until done holds.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeLimit = std::chrono::seconds(30));

 private:
  std::unique_ptr<engine::headless::HeadlessLoop> headless_;
  std::unique_ptr<engine::ui::App> app_;
};

}  // namespace tarvik::testing
