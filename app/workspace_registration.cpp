// sync: registers this device with the workspace in one POST, and shows the agent online or
// offline by the answer's status code, once the answer is known to come from where the request
// was sent: a redirect left unfollowed is a failure, whatever its status.
#include "agent_failure.h"
#include "agent_home_state.h"
#include "agent_token.h"
#include "form_text.h"

#include <io/http_client.h>
#include <io/url.h>
#include <runtime/with_timeout.h>

#include <chrono>
#include <exception>

namespace tarvik {

namespace {

using namespace std::chrono_literals;

constexpr auto kExchangeLimit = 12s;
constexpr const char* kRegisterPath = "/api/agent/register";

}  // namespace

engine::Task<void> AgentHomeState::sync() {
  if (!authorized_) {
    toast("Autorisation de périmètre requise.");
    co_return;
  }
  if (checks_.empty()) {
    co_await runChecks();
    // Interrupted, the checks run has said so; there are no results to send.
    if (checks_.empty()) co_return;
  }
  if (trimmed(urlController_->text()).empty()) {
    toast("Renseignez l’URL Tarvik.");
    co_return;
  }
  BusyGuard busy(*this, "Synchronisation sécurisée…");

  std::exception_ptr failure;
  try {
    // The suffix is appended to the text before parsing: a trailing slash stays, and a query
    // or fragment in the text receives the suffix.
    const std::string target = trimmed(urlController_->text()) + kRegisterPath;
    const engine::io::Url url = engine::io::parseUrl(target);
    // Whatever the checks panel says of it: the token must never cross a network unencrypted.
    if (!url.secure() && !url.loopback()) throw CleartextFailure("plain http to a host other than this machine");
    const std::string token = trimmed(tokenController_->text());
    if (token.empty()) throw AgentFailure("no agent token");
    if (!isWellFormedAgentToken(token)) throw AgentTokenFailure("the agent token is not visible ASCII");
    engine::io::HttpHeaders headers{{"content-type", "application/json"}, {"authorization", "Bearer " + token}};

    const std::string region = trimmed(regionController_->text());
    nlohmann::ordered_json document;
    document["deviceId"] = deviceId();
    document["platform"] = "Windows";
    document["region"] = region.empty() ? "default" : region;
    document["authorized"] = authorized_;
    document["checks"] = nlohmann::ordered_json::array();
    for (const LocalCheck& check : checks_) document["checks"].push_back(check.toJson());

    // Built outside the co_await expression: GCC 12 destroys a temporary with a destructor
    // inside one twice.
    engine::Task<engine::io::HttpResponse> exchange = engine::withTimeout(
        kExchangeLimit, engine::io::sendHttpRequest({"POST", target, std::move(headers), document.dump()}));
    const engine::io::HttpResponse response = co_await std::move(exchange);
    // A redirect the client would not follow never reached a register endpoint: its status,
    // below 400, would otherwise read as an enrolment.
    if (response.unfollowed != engine::io::UnfollowedRedirect::None) {
      throw UnfollowedRedirectFailure("the registration ended on a redirect that was not followed");
    }
    if (response.status > 399) throw AgentFailure("the workspace refused the registration");
    const engine::io::LocalDateTime now = platform_.localNow();
    setState([&] {
      online_ = true;
      lastSync_ = now;
      status_ = "Appareil synchronisé avec Tarvik.";
    });
    toast("Synchronisation terminée.");
  } catch (...) {
    failure = std::current_exception();
  }

  if (failure) {
    // Should this fail in turn, the guard still lowers _busy and the second failure leaves sync.
    setState([&] {
      online_ = false;
      status_ = "Mode local : synchronisation reportée.";
    });
    toast("Serveur indisponible (" + failureKind(failure) + "). Les contrôles locaux restent disponibles.");
  }
}

}  // namespace tarvik
