// AgentHomeState: the agent's whole state and its three actions.
//
// It owns the four texts the user types, the flags the screen and the actions share, the
// running worker process, the time of the last successful exchange, the status text and the
// results of the local checks. Every change the screen shows goes through the update step
// (setState), which rebuilds the screen before the next frame.
//
// The actions run on the loop as coroutines spawned into a scope that the state owns: closing
// the screen kills a running worker and destroys every action still waiting, so that nothing
// resumes into freed state. A time limit or a process left behind completes on its own and
// its result is dropped (see withTimeout and ChildProcess).
//
// The actions live in their own files: runChecks here, sync in workspace_registration.cpp,
// runWorker in worker_launcher.cpp; the screen (build and its panels) in agent_screen.cpp.
#pragma once

#include "agent_home.h"
#include "agent_platform.h"
#include "local_check.h"

#include <io/child_process.h>
#include <io/platform_facts.h>
#include <runtime/task.h>
#include <runtime/task_scope.h>
#include <ui/core/stateful_component.h>
#include <ui/text_entry/text_editing_controller.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::material {
class Messenger;
}

namespace tarvik {

// Left to us: the address of the hosted workspace (a reserved example domain: the service's
// real host is not ours to know) and the prefix of the workspace's agent tokens.
inline constexpr const char* kDefaultWorkspaceUrl = "https://workspace.tarvik.example";
inline constexpr const char* kAgentTokenHint = "tv_agent_…";

inline constexpr const char* kReadyStatus = "Prêt à effectuer un contrôle local en lecture seule.";

class AgentHomeState final : public engine::ui::State<AgentHome> {
 public:
  explicit AgentHomeState(AgentPlatform platform);
  ~AgentHomeState() override;

  engine::ui::ComponentRef build(engine::ui::BuildPlace& context) override;
  void dispose() override;

  // The three actions. Each tests its preconditions first and reports the first that fails as
  // a transient message, changing nothing else.
  engine::Task<void> runChecks();
  engine::Task<void> sync();
  engine::Task<void> runWorker();

  // "windows-" and the host name in lower case, computed at each read from the host name that
  // the platform read once.
  std::string deviceId() const;

 private:
  // Shows a floating message; messages queue and show one at a time, in call order.
  void toast(std::string message);
  // What the buttons do: the action runs in the state's scope, nobody waits for it.
  void start(engine::Task<void> (AgentHomeState::*action)());

  // Raises _busy, with the status that says what runs, and lowers it however the action ends:
  // done, refused midway, thrown out of, or destroyed with the screen. Each action holds one;
  // nothing else writes _busy.
  class BusyGuard {
   public:
    BusyGuard(AgentHomeState& state, std::string status);
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
    ~BusyGuard();

   private:
    AgentHomeState& state_;
  };

  // What an action shows when one of its steps failed in a way it does not handle itself: the
  // status and the message, each with {kind} in place of the failure's French name.
  struct Interruption {
    const char* status;
    const char* message;
  };
  void showInterruption(const Interruption& interruption, std::exception_ptr failure);

  // The checks' own steps, between raising and lowering _busy (runChecks is their boundary).
  engine::Task<void> checkLocally();

  // --- the screen (agent_screen.cpp) ---
  engine::ui::ComponentRef appBarOfScreen();
  engine::ui::ComponentRef connectionPanel();
  engine::ui::ComponentRef checksPanel();
  engine::ui::ComponentRef statusPanel();
  engine::ui::ComponentRef resultsArea();
  // A card read as a group named by its title, which is its first child and a heading.
  static engine::ui::ComponentRef panel(std::string title, engine::ui::Children content);
  static engine::ui::ComponentRef statusLine(std::string label, std::string value);

  // --- the worker run's parts (worker_launcher.cpp) ---
  struct WorkerRun;
  engine::Task<void> prepareWorker();
  // How the search for an interpreter ended: one ran to its end, none could be found or started
  // (the Store's stub counts as none), or the arguments or the environment could not be handed
  // over to any of them.
  enum class InterpreterStart { Started, NoneFound, Refused };
  engine::Task<void> launchWorker(WorkerRun& run);
  // Starts the candidates in turn and waits for the end of the first that starts; one that ends
  // as the Store's stub does is passed over for the next.
  engine::Task<InterpreterStart> runFirstInterpreter(WorkerRun& run);
  std::vector<std::string> workerArguments(const WorkerRun& run) const;
  void finishWorker(const WorkerRun& run, int exitCode, const std::string& combinedOutput);

  // --- the state, in the order the agent's description gives it ---
  std::unique_ptr<engine::ui::TextEditingController> urlController_;
  std::unique_ptr<engine::ui::TextEditingController> tokenController_;
  std::unique_ptr<engine::ui::TextEditingController> scopeSecretController_;
  std::unique_ptr<engine::ui::TextEditingController> regionController_;
  bool authorized_ = false;
  bool busy_ = false;
  bool online_ = false;
  std::optional<engine::io::ChildProcess> worker_;
  std::optional<engine::io::LocalDateTime> lastSync_;
  std::string status_ = kReadyStatus;
  std::vector<LocalCheck> checks_;

  // --- what the state needs besides ---
  AgentPlatform platform_;
  // Raised from the worker button's press to the end of its run, so that a second press while
  // the first is still preparing (making the reports directory) starts nothing.
  bool workerRunning_ = false;
  engine::material::Messenger* messenger_ = nullptr;
  // Last, so that it goes first: the actions it holds refer to everything above.
  std::unique_ptr<engine::TaskScope> actions_;
};

}  // namespace tarvik
