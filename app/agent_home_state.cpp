#include "agent_home_state.h"

#include "agent_failure.h"
#include "device_identity.h"

#include <material/components/message_host.h>
#include <runtime/delay.h>
#include <ui/core/ui_services.h>

#include <chrono>

namespace tarvik {

using namespace std::chrono_literals;

std::unique_ptr<engine::ui::StateBase> AgentHome::createState() const {
  return std::make_unique<AgentHomeState>(platform);
}

AgentHomeState::AgentHomeState(AgentPlatform platform)
    : urlController_(std::make_unique<engine::ui::TextEditingController>(kDefaultWorkspaceUrl)),
      tokenController_(std::make_unique<engine::ui::TextEditingController>()),
      scopeSecretController_(std::make_unique<engine::ui::TextEditingController>()),
      regionController_(std::make_unique<engine::ui::TextEditingController>("default")),
      platform_(std::move(platform)),
      actions_(std::make_unique<engine::TaskScope>()) {}

// The actions go before anything they refer to, and while actions_ is already empty: a busy
// guard destroyed with them then knows that there is no screen left to update.
AgentHomeState::~AgentHomeState() { actions_.reset(); }

void AgentHomeState::dispose() {
  // The platform's default termination request; the state does not wait for the end.
  if (worker_) worker_->kill();
  // Before the controllers go: an action waiting on a pause, an exchange or a process holds
  // references to them, and must never resume.
  actions_.reset();
  urlController_.reset();
  tokenController_.reset();
  scopeSecretController_.reset();
  regionController_.reset();
}

std::string AgentHomeState::deviceId() const { return deviceIdFor(platform_.hostName()); }

void AgentHomeState::toast(std::string message) {
  if (messenger_) messenger_->show(std::move(message));
}

void AgentHomeState::start(engine::Task<void> (AgentHomeState::*action)()) {
  // The buttons are disabled while busy, but only from the next frame on: a second click
  // before it is refused here by the same rule.
  if (busy_ || !actions_) return;
  actions_->spawn((this->*action)());
}

AgentHomeState::BusyGuard::BusyGuard(AgentHomeState& state, std::string status) : state_(state) {
  state_.setState([&] {
    state_.busy_ = true;
    state_.status_ = std::move(status);
  });
}

AgentHomeState::BusyGuard::~BusyGuard() {
  // The screen is going (dispose or the destructor empties actions_ first): nothing to show.
  if (!state_.actions_) {
    state_.busy_ = false;
    return;
  }
  try {
    state_.setState([&] { state_.busy_ = false; });
  } catch (...) {
    // Scheduling the rebuild failed (memory): the flag is down all the same, and the next
    // rebuild, whatever asks for it, shows the buttons enabled.
    state_.busy_ = false;
  }
}

void AgentHomeState::showInterruption(const Interruption& interruption, std::exception_ptr failure) {
  const std::string kind = failureKind(failure);
  auto withKind = [&](std::string text) {
    if (const std::size_t at = text.find("{kind}"); at != std::string::npos) text.replace(at, 6, kind);
    return text;
  };
  setState([&] { status_ = withKind(interruption.status); });
  toast(withKind(interruption.message));
}

namespace {

std::string passedChecksText(const std::vector<LocalCheck>& checks) {
  std::size_t passed = 0;
  for (const LocalCheck& check : checks) passed += check.ok ? 1 : 0;
  const std::string total = std::to_string(checks.size());
  if (passed == 0) return "Aucun contrôle réussi sur " + total + ".";
  return std::to_string(passed) + (passed == 1 ? " contrôle réussi sur " : " contrôles réussis sur ") + total + ".";
}

}  // namespace

engine::Task<void> AgentHomeState::runChecks() {
  if (!authorized_) {
    toast("Confirmez que cet appareil et ce projet vous appartiennent.");
    co_return;
  }
  std::exception_ptr failure;
  try {
    co_await checkLocally();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    showInterruption({"Contrôles locaux interrompus.", "Contrôles locaux interrompus ({kind})."}, failure);
  }
}

engine::Task<void> AgentHomeState::checkLocally() {
  BusyGuard busy(*this, "Contrôles locaux en cours…");
  co_await engine::delay(700ms);
  // Read after the pause: the user may have typed or unticked the authorisation meanwhile.
  std::vector<LocalCheck> checks = buildLocalChecks(
      {.osVersionText = platform_.osVersionText(), .workspaceUrl = urlController_->text(), .authorized = authorized_});
  const std::string outcome = passedChecksText(checks);
  setState([&] {
    checks_ = std::move(checks);
    status_ = "Contrôle terminé. Aucun changement système effectué.";
  });
  // The rows appear silently; this says what they amount to, after the status.
  context().services().announce(outcome);
}

}  // namespace tarvik
