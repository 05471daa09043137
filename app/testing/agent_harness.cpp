/*
 * Builds a headless loop and the application on top of it, then turns simulated user actions into
 * embedder input followed by a frame. That frame lets the screen react, so a semantics query made
 * right after an action reads the updated state. The loop is created before the app and must
 * outlive it.
 */
#include "agent_harness.h"

#include "tarvik_agent_app.h"

#include <stdexcept>

namespace tarvik::testing {

AgentHarness::AgentHarness(AgentHarnessOptions options) {
  engine::headless::HeadlessOptions headless;
  headless.width = options.width;
  headless.height = options.height;
  headless.scale = options.scale;
  headless.assetsPath = options.assetsPath;
  headless.checkLentFrames = options.checkLentFrames;
  headless_ = std::make_unique<engine::headless::HeadlessLoop>(headless);
  const std::string& fonts = options.fontDirectory;
  // Registered before the app exists, because the frame drawn at the end of this constructor
  // already lays out text with these faces.
  embedder().addFontFile("Arial", 400, fonts + "/liberation2/LiberationSans-Regular.ttf");
  embedder().addFontFile("Arial", 700, fonts + "/liberation2/LiberationSans-Bold.ttf");
  embedder().addFontFile("DejaVu Sans", 400, fonts + "/dejavu/DejaVuSans.ttf");
  engine::ui::UiOptions ui;
  ui.fallbackFamilies = {"DejaVu Sans"};
  app_ = std::make_unique<engine::ui::App>(headless_->loop,
                                           engine::ui::make<TarvikAgentApp>(std::move(options.platform)), ui);
  frame();
}

AgentHarness::~AgentHarness() {
  // The app was built on headless_->loop, so it goes first. After closeScreen() app_ is already
  // null and this reset does nothing.
  app_.reset();
  headless_.reset();
}

std::string AgentHarness::focusedLabel() const {
  for (const engine::ui::SemanticsNode& n : semantics().nodes) {
    // A focused Group is passed over in favour of a focused node of another role.
    if (n.focused && n.role != engine::ui::SemanticsRole::Group) return n.label;
  }
  return "";
}

void AgentHarness::tap(std::string_view label, std::optional<engine::ui::SemanticsRole> role) {
  const engine::ui::SemanticsNode target = node(label, role);
  if (target.visibleRect.width <= 0 || target.visibleRect.height <= 0) {
    throw std::logic_error("\"" + std::string(label) + "\" is scrolled out of view: no tap reaches it");
  }
  const engine::ui::Point at = target.center();
  embedder().click(at.x, at.y);
  frame();
}

void AgentHarness::press(int keyCode, std::uint32_t modifiers) {
  embedder().pressKey(keyCode, modifiers);
  frame();
}

void AgentHarness::type(const std::string& utf8) {
  embedder().typeText(utf8);
  frame();
}

void AgentHarness::advance(std::chrono::microseconds duration) {
  embedder().advance(duration);
  frame();
}

bool AgentHarness::runUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeLimit) {
  // Each check first draws what the last tasks changed, so that it sees the screen as it is.
  // In short slices: what is awaited may show outside the loop (a file a child writes), with
  // no task posted to wake the wait.
  const auto deadline = std::chrono::steady_clock::now() + realTimeLimit;
  auto drawnAndDone = [&] {
    frame();
    return done();
  };
  // The deadline is read after a slice has failed, so even a limit of 0 grants one 20 ms slice,
  // and the wait can overrun by about that much.
  while (!embedder().runUntil(drawnAndDone, std::chrono::milliseconds(20))) {
    if (std::chrono::steady_clock::now() > deadline) return false;
  }
  return true;
}

}  // namespace tarvik::testing
