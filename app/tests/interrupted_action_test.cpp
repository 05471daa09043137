// Each action with a failure injected at each of its steps that can throw (a platform fact that
// fails when read): the action ends, says so, and leaves the three buttons enabled.
#include "agent_fixture.h"
#include "fake_interpreter_folder.h"

#include <chrono>
#include <cstdlib>
#include <optional>

namespace tarvik::testing {
namespace {

using namespace std::chrono_literals;
using engine::io::testing::LoopbackServer;

// Presses the agent's buttons with one platform fact made to fail, and checks what the screen
// shows afterwards. Each case restarts the agent, fills in the form, runs the checks first if it
// asks for that, and only then arms the fact and presses. The server lives as long as the suite,
// while the interpreter folder is made anew around the test, because it replaces the search path
// of the whole process.
class InterruptedActionTest : public AgentFixture {
 protected:
  // Shared by all the cases, so its list of requests can keep growing: a case compares counts and
  // doesn't expect an empty list.
  static void SetUpTestSuite() { server_ = new LoopbackServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  // The fake interpreter as "py", alone on the search path: a worker run that gets that far
  // exits 0 at once.
  void SetUp() override { interpreters_.emplace().provide({"py"}); }
  // Destroying the folder puts the saved search path back, ahead of the base fixture's own
  // teardown.
  void TearDown() override {
    interpreters_.reset();
    AgentFixture::TearDown();
  }

  static LoopbackServer* server_;

 private:
  std::optional<FakeInterpreterFolder> interpreters_;
};
LoopbackServer* InterruptedActionTest::server_ = nullptr;

TEST_F(InterruptedActionTest, AFailingStepLeavesTheButtonsEnabledAndIsShown) {
  struct Case {
    const char* name;
    const char* button;
    bool checksFirst;  // the checks have run before the button is pressed
    const char* failingFact;
    std::string message;
    std::string status;
  };
  const std::string checksMessage = "Contrôles locaux interrompus (erreur interne).";
  const std::string offline = "Serveur indisponible (erreur interne). Les contrôles locaux restent disponibles.";
  const std::string workerMessage = "Échec du worker : erreur interne";
  const std::vector<Case> cases{
      {"checks: the OS version", kChecksButton, false, "osVersionText", checksMessage, "Contrôles locaux interrompus."},
      {"sync: the checks it runs first", kSyncButton, false, "osVersionText", checksMessage,
       "Contrôles locaux interrompus."},
      {"sync: the clock after the answer", kSyncButton, true, "localNow", offline,
       "Mode local : synchronisation reportée."},
      {"worker: the executable's folder", kWorkerButton, true, "executableDirectory", workerMessage,
       "Worker interrompu (erreur interne)."},
      {"worker: the environment", kWorkerButton, true, "environment", workerMessage,
       "Worker interrompu (erreur interne)."},
      {"worker: the clock after a success", kWorkerButton, true, "localNow", workerMessage,
       "Worker interrompu (erreur interne)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Start-up and the preparation below must find their facts readable, so nothing is armed until
    // just before the press.
    failingFact.clear();
    start();
    installEngineScript();
    authorize();
    fill("URL Tarvik", server_->url("/"));
    fill("Jeton d’enrôlement", "tv_agent_42");
    fill("Secret du scope signé", "s3cret value");
    if (c.checksFirst) {
      agent().tap(kChecksButton, SemanticsRole::Button);
      // Gets past the checks' pause on the virtual clock; the button enabled again then marks
      // their end.
      agent().advance(700ms);
      ASSERT_TRUE(agent().runUntil([&] { return buttonEnabled(kChecksButton); }));
    }
    const std::size_t requests = server_->requests().size();

    failingFact = c.failingFact;
    agent().tap(c.button, SemanticsRole::Button);
    agent().advance(700ms);
    ASSERT_TRUE(agent().runUntil([&] { return agent().shown(c.message); })) << agent().semantics().describe();
    failingFact.clear();
    agent().frame();
    EXPECT_TRUE(agent().shown(c.status)) << agent().semantics().describe();
    for (const char* button : {kChecksButton, kSyncButton, kWorkerButton}) {
      EXPECT_TRUE(buttonEnabled(button)) << button;
    }
    // A sync pressed without earlier checks runs them first, so in both of these cases the failure
    // comes before any registration. The sync that fails on localNow has already had its answer,
    // hence no count for it.
    if (std::string(c.failingFact) == "osVersionText") {
      EXPECT_EQ(server_->requests().size(), requests) << "nothing is registered without the checks";
    }
  }
}

}  // namespace
}  // namespace tarvik::testing
