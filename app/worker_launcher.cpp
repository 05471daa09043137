// runWorker: hands the workspace's next signed job to the engine script beside the executable,
// run by the first Python interpreter that starts, and shows the outcome from the script's exit
// code and the last line of its output.
#include "agent_home_state.h"
#include "form_text.h"
#include "redirected_reports.h"
#include "store_python_stub.h"

#include <io/file_system.h>
#include <io/process_start_failure.h>
#include <io/proxy_route.h>
#include <io/url.h>
#include <io/utf8.h>
#include <runtime/run_on_thread.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <optional>
#include <utility>

namespace tarvik {

namespace {

constexpr std::array<const char*, 3> kInterpreters = {"py", "python", "python3"};
constexpr const char* kSecretVariable = "TARVIK_SCOPE_SECRET";
constexpr const char* kUtf8ModeVariable = "PYTHONUTF8";
// Shown in the secret's place should the script ever print it.
constexpr const char* kSecretMask = "••••";

std::string joinPath(std::string directory, std::initializer_list<const char*> parts) {
  for (const char* part : parts) (directory += kPathSeparator) += part;
  return directory;
}

// Whether the user set the variable, under any case on Windows, where names ignore it.
bool hasVariable(const engine::io::Environment& environment, std::string_view name) {
  return std::any_of(environment.begin(), environment.end(), [&](const auto& variable) {
#if defined(_WIN32)
    return std::equal(variable.first.begin(), variable.first.end(), name.begin(), name.end(), [](char a, char b) {
      return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
#else
    return variable.first == name;
#endif
  });
}

// The script sets its own streams to UTF-8, but what Python prints before it does (a warning, an
// error in the script's first lines) would otherwise come in the ANSI code page. A choice of the
// user's stays.
void askForUtf8Output(engine::io::Environment& environment) {
  if (!hasVariable(environment, kUtf8ModeVariable)) environment.try_emplace(kUtf8ModeVariable, "1");
}

std::string regionOrDefault(const std::string& typed) {
  std::string region = trimmed(typed);
  return region.empty() ? "default" : region;
}

// The part after the last line feed, or the whole text when it holds none.
std::string lastLine(const std::string& text) {
  const std::size_t feed = text.rfind('\n');
  return feed == std::string::npos ? text : text.substr(feed + 1);
}

std::string masked(std::string text, const std::string& secret) {
  for (std::size_t at = text.find(secret); !secret.empty() && at != std::string::npos;
       at = text.find(secret, at + std::string_view(kSecretMask).size())) {
    text.replace(at, secret.size(), kSecretMask);
  }
  return text;
}

bool hasVariable(const engine::io::Environment& environment, const std::string& name) {
  // Either case counts: Windows names variables without regard to case, and the script's
  // urllib reads both "HTTPS_PROXY" and "https_proxy".
  return std::any_of(environment.begin(), environment.end(), [&](const auto& entry) {
    return entry.first.size() == name.size() &&
           std::equal(name.begin(), name.end(), entry.first.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  });
}

// The script reaches the workspace the way the registration does: the proxy that the user's
// settings give for the workspace's endpoints (PAC and auto-detection included, which the
// script's urllib cannot read) goes into the variables the script reads. Where the user has set
// one of them, the user's stays.
engine::Task<void> handProxy(const AgentPlatform& platform, const std::string& baseUrl,
                             engine::io::Environment& environment) {
  std::optional<engine::io::Url> endpoint;
  try {
    endpoint = engine::io::parseUrl(baseUrl + "/api/agent/jobs/claim");
  } catch (const engine::Failure&) {
    co_return;  // the script refuses such a URL itself, with its own words
  }
  engine::io::ProxyRoute route;
  try {
    // A PAC script is fetched and run: off the loop.
    engine::Task<engine::io::ProxyRoute> resolving =
        engine::runOnThread([resolve = platform.proxyRoute, url = *endpoint] { return resolve(url); });
    route = co_await std::move(resolving);
  } catch (const engine::Failure&) {
    co_return;  // no proxy found: the script goes as its own settings say
  }
  for (const auto& [name, value] : engine::io::proxyEnvironment(route, *endpoint)) {
    if (!hasVariable(environment, name)) environment[name] = value;
  }
}

// Lowers the flag however the run ends, the state's teardown included.
class FlagRaised {
 public:
  explicit FlagRaised(bool& flag) : flag_(flag) { flag_ = true; }
  FlagRaised(const FlagRaised&) = delete;
  FlagRaised& operator=(const FlagRaised&) = delete;
  ~FlagRaised() { flag_ = false; }

 private:
  bool& flag_;
};

}  // namespace

// What one run holds across its waits.
struct AgentHomeState::WorkerRun {
  std::string token;
  std::string secret;
  std::string baseUrl;
  std::string scriptPath;
  std::string reportsDirectory;
  engine::io::Environment environment;
  std::string startedCandidate;
  // What the started candidate left: both streams, and its exit code unless the wait failed.
  engine::io::CapturedOutput output;
  engine::io::CapturedOutput error;
  std::optional<int> exitCode;
};

engine::Task<void> AgentHomeState::runWorker() {
  // A second press while the first run still prepares: one worker only.
  if (workerRunning_) co_return;
  FlagRaised running(workerRunning_);
  std::exception_ptr failure;
  try {
    co_await prepareWorker();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // Whatever failed, no worker outlives the run that started it.
    if (worker_) worker_->kill();
    worker_.reset();
    showInterruption({"Worker interrompu ({kind}).", "Échec du worker : {kind}"}, failure);
  }
}

engine::Task<void> AgentHomeState::prepareWorker() {
  if (!authorized_) {
    toast("Confirmez le périmètre avant de lancer un job.");
    co_return;
  }
  WorkerRun run;
  run.token = trimmed(tokenController_->text());
  run.secret = trimmed(scopeSecretController_->text());
  run.baseUrl = trimmed(urlController_->text());
  if (run.baseUrl.ends_with('/')) run.baseUrl.pop_back();
  if (run.token.empty() || run.secret.empty()) {
    toast("Jeton agent et secret de scope requis.");
    co_return;
  }
  const std::string directory = platform_.executableDirectory();
  run.scriptPath = joinPath(directory, {"tools", "tarvik_engine.py"});
  if (!engine::io::fileExists(run.scriptPath)) {
    toast("Moteur local introuvable dans l’installation.");
    co_return;
  }
  run.reportsDirectory = joinPath(directory, {"reports"});

  bool reportsReady = true;
  try {
    // Made outside the co_await expression: GCC 12 destroys a temporary with a destructor
    // inside one twice.
    engine::Task<void> making =
        engine::runOnThread([path = run.reportsDirectory] { engine::io::createDirectories(path); });
    co_await std::move(making);
  } catch (const engine::Failure&) {
    reportsReady = false;
  }
  if (!reportsReady) {
    // The user pressed a button and deserves to know why nothing happens; nothing else changes.
    toast("Impossible de créer le dossier des rapports à côté du programme. Vérifiez vos droits d’écriture.");
    co_return;
  }
  co_await launchWorker(run);
}

engine::Task<void> AgentHomeState::launchWorker(WorkerRun& run) {
  BusyGuard busy(*this, "Recherche d’un job signé dans la région " + trimmed(regionController_->text()));
  run.environment = platform_.environment();
  run.environment[kSecretVariable] = run.secret;
  askForUtf8Output(run.environment);
  co_await handProxy(platform_, run.baseUrl, run.environment);

  const InterpreterStart start = co_await runFirstInterpreter(run);
  if (start == InterpreterStart::NoneFound) {
    setState([&] { status_ = "Python 3 est requis pour exécuter le worker local."; });
    toast("Python 3 introuvable.");
    co_return;
  }
  if (start == InterpreterStart::Refused) {
    // Python may well be there: what stops the start is what the worker would be given.
    setState(
        [&] { status_ = "Worker non lancé : son environnement ou ses arguments ne peuvent pas lui être transmis."; });
    toast("Lancement du worker refusé : environnement ou arguments invalides.");
    co_return;
  }

  // Whatever the outcome, the run's reports belong in the folder the user and the removal see.
  // Copies: should the screen close meanwhile, the thread finishes on its own.
  engine::Task<void> gathering = engine::runOnThread([directory = run.reportsDirectory, environment = run.environment] {
    try {
      bringBackRedirectedReports(directory, environment);
    } catch (const std::exception&) {
      // A report left in the package's copy is still the one its Python sees; the outcome stands.
    }
  });
  co_await std::move(gathering);

  if (!run.exitCode) {
    // The wait itself failed: the exit code is unknown, and an unknown code is no success. A
    // run whose outcome is unknown has not succeeded: the agent no longer shows itself online.
    setState([&] {
      online_ = false;
      status_ = "Worker arrêté : son code de sortie n’a pas pu être lu.";
    });
    toast("Échec du worker : voir les rapports locaux");
    co_return;
  }
  // The exit code decides the outcome; the text only says why. Text that is not UTF-8 (an old
  // interpreter, the launcher's own messages, a path printed in the ANSI code page) is shown
  // with replacement characters rather than turn a success into a failure.
  const std::string combined = trimmed(run.output.textWithReplacements() + run.error.textWithReplacements());
  finishWorker(run, *run.exitCode, masked(combined, run.secret));
}

engine::Task<AgentHomeState::InterpreterStart> AgentHomeState::runFirstInterpreter(WorkerRun& run) {
  for (const char* candidate : kInterpreters) {
    // The Store's stub is no interpreter: skipped without being started, as a missing one is.
    const std::optional<engine::io::AppExecutionAlias> alias = platform_.appExecutionAlias(candidate);
    if (alias && isPythonRedirector(*alias)) continue;
    std::optional<engine::io::ChildProcess> started;
    try {
      engine::Task<engine::io::ChildProcess> starting =
          engine::io::ChildProcess::start(candidate, workerArguments(run), run.environment);
      started = co_await std::move(starting);
    } catch (const engine::io::ProcessArgumentFailure&) {
      // The same arguments and environment go to every candidate: none of them would start.
      co_return InterpreterStart::Refused;
    } catch (...) {
      // A candidate that cannot be found or started: the next one is tried, silently.
      continue;
    }
    worker_ = std::move(started);
    try {
      // The process reads both streams from its start; the three results are collected here.
      run.output = co_await worker_->standardOutput();
      run.error = co_await worker_->standardError();
      run.exitCode = co_await worker_->exitCode();
    } catch (const engine::Failure&) {
      run.exitCode.reset();
    }
    worker_.reset();
    // A stub that the alias's data did not give away: what it said is not the run's outcome.
    if (run.exitCode && endedAsStorePythonStub(*run.exitCode, run.output)) continue;
    run.startedCandidate = candidate;
    co_return InterpreterStart::Started;
  }
  co_return InterpreterStart::NoneFound;
}

std::vector<std::string> AgentHomeState::workerArguments(const WorkerRun& run) const {
  return {
      run.scriptPath,
      "--claim-url",
      run.baseUrl + "/api/agent/jobs/claim",
      "--upload-url",
      run.baseUrl + "/api/agent/reports",
      "--scope-secret-url",
      run.baseUrl + "/api/agent/scope-secret",
      "--agent-token",
      run.token,
      "--region",
      regionOrDefault(regionController_->text()),
      "--device-id",
      deviceId(),
      "--execute",
      "--output",
      run.reportsDirectory,
  };
}

void AgentHomeState::finishWorker(const WorkerRun& run, int exitCode, const std::string& combinedOutput) {
  const bool succeeded = exitCode == 0;
  std::optional<engine::io::LocalDateTime> now;
  if (succeeded) now = platform_.localNow();
  setState([&] {
    online_ = succeeded;
    if (now) lastSync_ = now;
    status_ = succeeded ? "Worker terminé avec succès (" + run.startedCandidate + ")."
                        : "Worker arrêté avec le code " + std::to_string(exitCode) + ".";
  });
  if (succeeded) {
    toast("Job traité ou file vide.");
  } else {
    toast("Échec du worker : " +
          (combinedOutput.empty() ? std::string("voir les rapports locaux") : lastLine(combinedOutput)));
  }
}

}  // namespace tarvik
