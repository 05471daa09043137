// The worker's whole flow on one machine: the agent on the headless embedder, the real engine
// script under Debian's python3, and the local workspace (tools/local_workspace) on loopback.
// What the workspace received is read from its state file; what the agent showed, through the
// screen's semantics.
#include "agent_fixture.h"
#include "local_workspace_process.h"

#include <cstdlib>
#include <optional>

namespace tarvik::testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr const char* kToken = "tv_agent_local_7";
constexpr const char* kSecret = "secret-du-scope-local-Qm4-8vTz-3kWp-7nHd";
constexpr const char* kRegion = "eu-west";
constexpr const char* kDevice = "windows-desk-42";
constexpr const char* kProcessed = "Job traité ou file vide.";
constexpr const char* kFailedPrefix = "Échec du worker : ";

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WorkerFlowTest : public AgentFixture {
 protected:
  // The interpreter lookup reads this process's PATH: only Debian's python3 is found there, so
  // the run is the same whatever else a machine has installed.
  void SetUp() override {
    if (const char* path = std::getenv("PATH")) savedPath_ = path;
    std::filesystem::create_directories(interpreters_);
    std::filesystem::create_symlink(TARVIK_PYTHON3, interpreters_ / "python3");
    setenv("PATH", interpreters_.c_str(), 1);
  }
  void TearDown() override {
    if (savedPath_) setenv("PATH", savedPath_->c_str(), 1);
    AgentFixture::TearDown();
  }
  // Another interpreter under that name, found before Debian's python3.
  void provideInterpreter(const std::filesystem::path& program, const char* name) {
    std::filesystem::create_symlink(program, interpreters_ / name);
  }

  // The agent as installed (the real script in tools/), authorised, the form filled in.
  void prepare(const LocalWorkspaceProcess& workspace, const std::string& secret = kSecret) {
    std::filesystem::create_directories(std::filesystem::u8path(inDirectory("tools")));
    std::filesystem::copy_file(TARVIK_ENGINE_SCRIPT, std::filesystem::u8path(inDirectory("tools/tarvik_engine.py")));
    // Tall enough that the buttons stay in view below the check results.
    start(1280, 1600);
    authorize();
    fill("URL Tarvik", workspace.url() + "/");
    fill("Jeton d’enrôlement", kToken);
    fill("Secret du scope signé", secret);
    fill("Région d’exécution", kRegion);
    // The sync would run the checks first, on the virtual clock that runUntil leaves alone.
    agent().tap(kChecksButton, SemanticsRole::Button);
    agent().advance(700ms);
  }

  // Every line of the screen, for a failure to show what there was instead.
  std::string onScreen() const {
    std::string text;
    for (const std::string& line : screenState()) text += line + "\n";
    return text;
  }

  // Whether the status that ends a worker run is on the screen.
  bool workerEnded() {
    for (const auto& n : agent().semantics().nodes) {
      if (n.label.starts_with("Worker terminé") || n.label.starts_with("Worker arrêté")) return true;
    }
    return false;
  }
  // Presses the button, runs until the run has ended, and gives its message.
  std::string runWorker() {
    agent().advance(5s);  // any earlier message gone
    agent().tap(kWorkerButton, SemanticsRole::Button);
    EXPECT_TRUE(agent().runUntil([&] { return workerEnded(); })) << onScreen();
    for (const auto& n : agent().semantics().nodes) {
      if (n.label == kProcessed || n.label.starts_with(kFailedPrefix)) return n.label;
    }
    return "no message; on the screen:\n" + onScreen();
  }

  std::vector<json> reportsOnDisk() const {
    std::vector<json> reports;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(inDirectory("reports")))) {
      const std::string text = readText(entry.path());
      EXPECT_EQ(text.find(kSecret), std::string::npos) << entry.path();
      reports.push_back(json::parse(text));
    }
    return reports;
  }

 private:
  std::optional<std::string> savedPath_;
  std::filesystem::path interpreters_ = std::filesystem::path(directory()) / "interpreters";
};

TEST_F(WorkerFlowTest, SyncGoesOnlineThenAQueuedJobIsClaimedVerifiedExecutedAndReported) {
  LocalWorkspaceProcess workspace(kToken, kSecret, {"--jobs", "1"});
  prepare(workspace);

  agent().tap(kSyncButton, SemanticsRole::Button);
  ASSERT_TRUE(agent().runUntil([&] { return agent().shown("Synchronisation terminée."); })) << onScreen();
  EXPECT_TRUE(agent().shown("En ligne"));
  const json devices = workspace.state()["devices"];
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0]["deviceId"], kDevice);
  EXPECT_EQ(devices[0]["region"], kRegion);

  EXPECT_EQ(runWorker(), kProcessed);
  EXPECT_TRUE(agent().shown("Worker terminé avec succès (python3)."));
  EXPECT_TRUE(agent().shown("En ligne"));
  const json state = workspace.state();
  EXPECT_EQ(state["queued"], json::array());
  ASSERT_EQ(state["reports"].size(), 1u);
  EXPECT_EQ(state["reports"][0]["status"], "completed");
  EXPECT_EQ(state["reports"][0]["jobId"], "job-1");
  EXPECT_EQ(state["reports"][0]["deviceId"], kDevice);
  EXPECT_EQ(state.dump().find(kSecret), std::string::npos);
  EXPECT_EQ(json(reportsOnDisk()), state["reports"]) << "the uploaded report is the one kept on disk";
}

struct RefusedJob {
  const char* fault;  // the local workspace's --fault
  int code;
  const char* reason;
  const char* lastLine;  // null: built from the job handed out
};

// Names the case in the test's name instead of dumping its bytes.
void PrintTo(const RefusedJob& c, std::ostream* out) { *out << c.fault; }

class RefusedJobTest : public WorkerFlowTest, public ::testing::WithParamInterface<RefusedJob> {};

TEST_P(RefusedJobTest, EndsAsAFailedRunThatShowsTheScriptsLastLineAndRunsNothing) {
  const RefusedJob& c = GetParam();
  LocalWorkspaceProcess workspace(kToken, kSecret, {"--jobs", "0", "--fault", c.fault});
  prepare(workspace);

  const std::string message = runWorker();

  const json state = workspace.state();
  ASSERT_EQ(state["claimed"].size(), 1u);
  const std::string lastLine = c.lastLine
                                   ? c.lastLine
                                   : "Job job-1 expiré depuis " + state["claimed"][0]["expiresAt"].get<std::string>() +
                                         " : rien n’a été exécuté.";
  EXPECT_EQ(message, kFailedPrefix + lastLine);
  EXPECT_TRUE(agent().shown("Worker arrêté avec le code " + std::to_string(c.code) + "."));
  // Nothing ran: the only report says that the job was refused, and holds no result.
  ASSERT_EQ(state["reports"].size(), 1u);
  EXPECT_EQ(state["reports"][0]["status"], "rejected");
  EXPECT_EQ(state["reports"][0]["reason"], c.reason);
  EXPECT_EQ(state["reports"][0]["result"], nullptr);
  EXPECT_EQ(json(reportsOnDisk()), state["reports"]);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedJobTest,
    ::testing::Values(RefusedJob{"tampered", 4, "signature", "Signature du job job-1 invalide : rien n’a été exécuté."},
                      RefusedJob{"expired", 5, "expired", nullptr},
                      RefusedJob{"other-region", 5, "region",
                                 "Job job-1 destiné à la région autre-region, pas à eu-west : rien n’a été exécuté."}),
    [](const ::testing::TestParamInfo<RefusedJob>& info) {
      std::string name = info.param.fault;
      std::erase(name, '-');
      return name;
    });

TEST_F(WorkerFlowTest, AWrongSecretClaimsNothing) {
  LocalWorkspaceProcess workspace(kToken, kSecret, {"--jobs", "1"});
  prepare(workspace, "un-autre-secret-de-scope-tout-aussi-long");

  EXPECT_EQ(runWorker(), std::string(kFailedPrefix) +
                             "Secret de scope refusé : il ne correspond pas à celui de l’espace de travail.");
  EXPECT_TRUE(agent().shown("Worker arrêté avec le code 4."));
  const json state = workspace.state();
  EXPECT_EQ(state["claimed"], json::array());
  EXPECT_EQ(state["queued"].size(), 1u);
  EXPECT_EQ(state["reports"], json::array());
  EXPECT_TRUE(reportsOnDisk().empty());
}

// The newest interpreter of a series ("3.6") that this machine image's pyenv holds, with its
// version, or nothing.
std::optional<std::pair<std::filesystem::path, std::string>> pyenvInterpreter(const std::string& series) {
  const char* root = std::getenv("PYENV_ROOT");
  const char* home = std::getenv("HOME");
  const std::filesystem::path versions =
      root ? std::filesystem::path(root) / "versions" : std::filesystem::path(home ? home : "/") / ".pyenv/versions";
  std::optional<std::pair<std::filesystem::path, std::string>> found;
  std::error_code error;
  for (auto entry = std::filesystem::directory_iterator(versions, error);
       !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    const std::string version = entry->path().filename().string();
    const std::filesystem::path program = entry->path() / "bin" / "python";
    if (version.starts_with(series + ".") && std::filesystem::exists(program) &&
        // Within a series the patch level decides: a longer number is larger, else the text.
        (!found || std::pair(version.size(), version) > std::pair(found->second.size(), found->second))) {
      found = {{program, version}};
    }
  }
  return found;
}

// A py that runs Python 3.6 is the interpreter that started: the run ends with the script's own
// line naming the version, the workspace hears nothing, and the later python3 is not tried.
TEST_F(WorkerFlowTest, AnInterpreterOlderThan38EndsWithTheScriptsVersionLine) {
  const auto old = pyenvInterpreter("3.6");
  if (!old) GTEST_SKIP() << "no Python 3.6 in this machine's pyenv (~/.pyenv/versions)";
  provideInterpreter(old->first, "py");
  LocalWorkspaceProcess workspace(kToken, kSecret, {"--jobs", "1"});
  prepare(workspace);

  EXPECT_EQ(runWorker(), std::string(kFailedPrefix) + "Python " + old->second +
                             " est trop ancien pour le moteur Tarvik : Python 3.8 ou plus récent est requis.");
  EXPECT_TRUE(agent().shown("Worker arrêté avec le code 8.")) << onScreen();
  const json state = workspace.state();
  EXPECT_EQ(state["claimed"], json::array());
  EXPECT_EQ(state["queued"].size(), 1u);
}

}  // namespace
}  // namespace tarvik::testing
