// The worker launcher with the fake interpreter (a real child process) on the search path
// under the interpreter names, in a folder of the test's own; what it recorded of its
// arguments and environment; the outcome from its exit code and output.
#include "agent_fixture.h"
#include "fake_interpreter_folder.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <sstream>

#if defined(__linux__)
#include <dirent.h>
#endif

namespace tarvik::testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class WorkerTest : public AgentFixture {
 protected:
  void SetUp() override {
    interpreters_.emplace();
    environment["FAKE_INTERPRETER_RECORD"] = record_ = inDirectory("record.json");
  }
  void TearDown() override {
    interpreters_.reset();
    AgentFixture::TearDown();
  }

  void resetInterpreters() { interpreters_->clear(); }
  void provideInterpreters(std::initializer_list<const char*> names) { interpreters_->provide(names); }

  // Authorised, the form filled in, the engine script installed; ready to press.
  void prepare(const std::string& url = "https://workspace.tarvik.example") {
    start();
    installEngineScript();
    authorize();
    fill("URL Tarvik", url);
    // The blanks around the token and the secret are deliberate. The tests expect "tv_agent_42"
    // and "s3cret value": the outer blanks go, the one inside the secret stays.
    fill("Jeton d’enrôlement", " tv_agent_42 ");
    fill("Secret du scope signé", " s3cret value ");
  }
  // Presses the button and runs until the run has ended: its final status shows.
  void runToTheEnd() {
    agent().tap(kWorkerButton, SemanticsRole::Button);
    // A fatal failure here leaves this helper but not the calling test, whose later expectations
    // still run.
    ASSERT_TRUE(agent().runUntil([&] {
      for (const auto& n : agent().semantics().nodes) {
        // These are the beginnings of the status for success, for a stopped run, for no Python and
        // for a launch that was refused. Prefixes are compared because an interpreter name, an
        // exit code or a reason follows.
        for (const char* end : {"Worker terminé", "Worker arrêté", "Python 3 est requis", "Worker non lancé"}) {
          if (n.label.starts_with(end)) return true;
        }
      }
      return false;
    })) << agent().semantics().describe();
  }
  // Call it after a run that started an interpreter: without the record file the text is empty and
  // the parse throws.
  json recorded() const {
    std::ifstream in(std::filesystem::u8path(record_), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
  }

  std::string record_;

 private:
  std::optional<FakeInterpreterFolder> interpreters_;
};

TEST_F(WorkerTest, TheScriptGetsItsSixteenEntriesAndTheSecretInItsEnvironment) {
  // All three names are there, so the "(py)" in the final status shows that py is preferred.
  provideInterpreters({"py", "python", "python3"});
  // The blanks and one trailing slash go before the suffix is added: "…/team/" gives
  // "…/team/api/agent/jobs/claim".
  prepare("  https://workspace.tarvik.example/team/ ");
  fill("Région d’exécution", " eu-west ");
  runToTheEnd();

  const json record = recorded();
  // The list is compared whole, so order counts and an extra entry fails the test. That also
  // proves that the secret stays off the command line, where other processes could read it.
  const std::vector<std::string> expected{
      inDirectory("tools/tarvik_engine.py"),
      "--claim-url",
      "https://workspace.tarvik.example/team/api/agent/jobs/claim",
      "--upload-url",
      "https://workspace.tarvik.example/team/api/agent/reports",
      "--scope-secret-url",
      "https://workspace.tarvik.example/team/api/agent/scope-secret",
      "--agent-token",
      "tv_agent_42",
      "--region",
      "eu-west",
      "--device-id",
      "windows-desk-42",
      "--execute",
      "--output",
      inDirectory("reports"),
  };
  EXPECT_EQ(record["arguments"].get<std::vector<std::string>>(), expected);
  EXPECT_EQ(record["environment"]["TARVIK_SCOPE_SECRET"], "s3cret value");
  EXPECT_EQ(record["environment"]["FAKE_INTERPRETER_RECORD"], record_) << "the whole environment goes along";
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::u8path(inDirectory("reports"))));

  EXPECT_TRUE(agent().shown("Worker terminé avec succès (py)."));
  EXPECT_TRUE(agent().shown("Job traité ou file vide."));
  EXPECT_TRUE(agent().shown("En ligne"));
  EXPECT_TRUE(agent().shown("2025-03-07 14:05"));
}

TEST_F(WorkerTest, TheSecretReplacesAnInheritedVariableOfThatName) {
  provideInterpreters({"py"});
  environment["TARVIK_SCOPE_SECRET"] = "inherited from the parent";
  prepare();
  runToTheEnd();
  EXPECT_EQ(recorded()["environment"]["TARVIK_SCOPE_SECRET"], "s3cret value");
}

TEST_F(WorkerTest, TheScriptIsHandedTheProxyOfTheUsersSettingsWhereTheUserSetNoneOfItsOwn) {
  struct Case {
    const char* what;
    engine::io::ProxyRoute route;
    engine::io::Environment own;                  // set by the user before the agent started
    std::map<std::string, std::string> expected;  // "" for absent
  };
  const std::vector<Case> cases{
      {"a proxy, nothing of the user's",
       {{"proxy.corp:8080", "backup.corp:8080"}},
       {},
       {{"HTTPS_PROXY", "http://proxy.corp:8080"}, {"NO_PROXY", "localhost,127.0.0.1,::1"}, {"HTTP_PROXY", ""}}},
      {"the user's own variable wins, in either case",
       {{"proxy.corp:8080"}},
       {{"https_proxy", "http://mine.corp:3128"}},
       {{"HTTPS_PROXY", ""}, {"https_proxy", "http://mine.corp:3128"}, {"NO_PROXY", "localhost,127.0.0.1,::1"}}},
      {"direct", engine::io::ProxyRoute::directly(), {}, {{"HTTPS_PROXY", ""}, {"NO_PROXY", ""}}},
  };
  provideInterpreters({"py"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy", "NO_PROXY", "no_proxy"}) {
      environment.erase(name);
    }
    for (const auto& [name, value] : c.own) environment[name] = value;
    std::vector<std::string> asked;
    proxyRoute = [&](const engine::io::Url& url) {
      asked.push_back(url.toString());
      return c.route;
    };
    std::filesystem::remove(std::filesystem::u8path(record_));
    prepare();
    runToTheEnd();
    const json recordedEnvironment = recorded()["environment"];
    for (const auto& [name, value] : c.expected) {
      EXPECT_EQ(recordedEnvironment.value(name, ""), value) << name;
    }
    EXPECT_EQ(asked, std::vector<std::string>{"https://workspace.tarvik.example/api/agent/jobs/claim"})
        << "the proxy is the one for the workspace's endpoints";
  }
}

// Started from cmd.exe, the agent inherits each drive's current directory as "=C:"; the worker
// gets them as Windows hands them on, and they stop nothing.
TEST_F(WorkerTest, DriveDirectoriesOfACommandPromptGoAlongUnchanged) {
  provideInterpreters({"py"});
  // A name may begin with an equals sign, as here; one with the sign further in is refused, as the
  // next test shows.
  environment["=C:"] = "C:\\windows";
  // The literal is split because a hex escape takes in every hex digit that follows: written in
  // one piece, the "e" after \xA9 would become part of the escape.
  environment["=D:"] =
      "D:\\donn\xC3\xA9"
      "es";
  prepare();
  runToTheEnd();
  EXPECT_TRUE(agent().shown("Worker terminé avec succès (py)."));
  const json inherited = recorded()["environment"];
  EXPECT_EQ(inherited["=C:"], "C:\\windows");
  EXPECT_EQ(inherited["=D:"],
            "D:\\donn\xC3\xA9"
            "es");
}

TEST_F(WorkerTest, AnEnvironmentThatCannotBeHandedOverIsSaidAsSuchAndNotAsAMissingPython) {
  provideInterpreters({"py", "python", "python3"});
  // In a NAME=value entry the first equals sign after the start ends the name, so this name could
  // not be told from its value. Three working interpreters are provided to show that the refusal
  // comes from the environment and not from the search.
  environment["NAME=WITH_EQUALS"] = "x";
  prepare();
  runToTheEnd();
  EXPECT_TRUE(agent().shown("Worker non lancé : son environnement ou ses arguments ne peuvent pas lui être transmis."));
  EXPECT_TRUE(agent().shown("Lancement du worker refusé : environnement ou arguments invalides."));
  EXPECT_FALSE(agent().shown("Python 3 introuvable."));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(record_))) << "no interpreter started";
  EXPECT_TRUE(buttonEnabled(kWorkerButton));
}

TEST_F(WorkerTest, EntriesKeepWhatTheFormHoldsWhenItIsOdd) {
  struct Case {
    const char* name;
    std::string url;
    std::string region;
    std::string claimUrl;
    std::string regionEntry;
  };
  const std::vector<Case> cases{
      {"empty URL", "", "default", "/api/agent/jobs/claim", "default"},
      {"two trailing slashes keep one", "https://w.example//", "default", "https://w.example//api/agent/jobs/claim",
       "default"},
      {"blank region", "https://w.example", "  ", "https://w.example/api/agent/jobs/claim", "default"},
      {"quotes and blanks", "https://w.example/a \"b\"", "r \"x\" y", "https://w.example/a \"b\"/api/agent/jobs/claim",
       "r \"x\" y"},
  };
  provideInterpreters({"py"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(c.url);
    fill("Région d’exécution", c.region);
    runToTheEnd();
    const auto arguments = recorded()["arguments"].get<std::vector<std::string>>();
    // Stops before the indexed reads below if the count is off. It also shows that quotes and
    // blanks in a value do not split it into several entries. Index 2 holds the value of
    // --claim-url and index 10 that of --region.
    ASSERT_EQ(arguments.size(), 16u);
    EXPECT_EQ(arguments[2], c.claimUrl);
    EXPECT_EQ(arguments[10], c.regionEntry);
  }
}

TEST_F(WorkerTest, WhileSearchingTheStatusNamesTheRegionAsTyped) {
  provideInterpreters({"py"});
  // Keeps the child alive for a while, so that the busy state can be observed before the run ends.
  environment["FAKE_INTERPRETER_SLEEP_MS"] = "300";
  prepare();
  fill("Région d’exécution", "   ");
  agent().tap(kWorkerButton, SemanticsRole::Button);
  ASSERT_TRUE(agent().runUntil([&] { return agent().shown("Worker en cours…"); }));
  EXPECT_TRUE(agent().shown("Recherche d’un job signé dans la région "));
  EXPECT_FALSE(buttonEnabled(kSyncButton));
  EXPECT_FALSE(buttonEnabled("Analyse…"));
  // Waits for the run to finish, so that the teardown does not remove the folders under a worker
  // that is still going.
  ASSERT_TRUE(agent().runUntil([&] { return agent().shown("Worker terminé avec succès (py)."); }));
}

TEST_F(WorkerTest, FallsBackFromPyToPython) {
  // With py absent and both others present, the name in the status shows that python comes before
  // python3.
  provideInterpreters({"python", "python3"});
  prepare();
  runToTheEnd();
  EXPECT_TRUE(agent().shown("Worker terminé avec succès (python)."));
}

TEST_F(WorkerTest, WithoutAnyInterpreterPythonIsAskedFor) {
  // An empty list still matters: it narrows PATH to the empty folder, which hides the interpreters
  // installed on the machine.
  provideInterpreters({});
  prepare();
  runToTheEnd();
  EXPECT_TRUE(agent().shown("Python 3 introuvable."));
  EXPECT_TRUE(agent().shown("Python 3 est requis pour exécuter le worker local."));
  EXPECT_TRUE(agent().shown("Hors ligne"));
  EXPECT_TRUE(agent().shown("Jamais"));
}

// What the aliases' data says decides before anything starts: the redirector's alias is skipped
// unstarted (here every copy is a working interpreter that would succeed), a Store Python's runs.
// Which bytes make which alias: app_execution_alias_test.cpp and store_python_stub_test.cpp.
TEST_F(WorkerTest, TheRedirectorsAliasIsSkippedWithoutBeingStarted) {
  const engine::io::AppExecutionAlias redirector{
      "Microsoft.DesktopAppInstaller_8wekyb3d8bbwe", "Microsoft.DesktopAppInstaller_8wekyb3d8bbwe!PythonRedirector",
      "C:\\Program Files\\WindowsApps\\Microsoft.DesktopAppInstaller_1.21.3482.0_x64__8wekyb3d8bbwe\\"
      "AppInstallerPythonRedirector.exe"};
  const engine::io::AppExecutionAlias storePython{
      "PythonSoftwareFoundation.Python.3.12_qbz5n2kfra8p0", "PythonSoftwareFoundation.Python.3.12_qbz5n2kfra8p0!Python",
      "C:\\Program "
      "Files\\WindowsApps\\PythonSoftwareFoundation.Python.3.12_3.12.2032.0_x64__qbz5n2kfra8p0\\python.exe"};
  struct Case {
    const char* name;
    std::map<std::string, engine::io::AppExecutionAlias> aliases;
    const char* status;
  };
  const Case cases[] = {
      {"the redirector first", {{"py", redirector}}, "Worker terminé avec succès (python)."},
      {"the redirector twice", {{"py", redirector}, {"python", redirector}}, "Worker terminé avec succès (python3)."},
      {"a Python from the Store", {{"py", storePython}}, "Worker terminé avec succès (py)."},
      {"the redirector only",
       {{"py", redirector}, {"python", redirector}, {"python3", redirector}},
       "Python 3 est requis pour exécuter le worker local."},
  };
  provideInterpreters({"py", "python", "python3"});
  const std::string skipped = inDirectory("skipped-record.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    aliases = c.aliases;
    for (const char* name : {"py", "python", "python3"}) {
      std::string variable = "FAKE_INTERPRETER_RECORD_FOR_";
      environment.erase(variable.append(name));
      if (aliases.contains(name) && aliases.at(name) == redirector) environment[variable] = skipped;
    }
    std::filesystem::remove(std::filesystem::u8path(skipped));
    prepare();
    runToTheEnd();
    EXPECT_TRUE(agent().shown(c.status)) << agent().semantics().describe();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(skipped))) << "a skipped alias was started";
    if (aliases.size() == 3) {
      EXPECT_TRUE(agent().shown("Python 3 introuvable."));
    }
  }
}

#if defined(_WIN32)
// A POSIX exit status keeps 8 bits of 9009: the stub's end is a Windows one, shown under Wine.

// The fake interpreter's variable for the copy of that name alone.
std::string variableFor(std::string variable, const char* program) {
  variable.append("_FOR_").append(program);
  return variable;
}

// The Store's stub as Wine can show it: a program that says, on standard error, that Python is
// missing and exits with 9009. (An alias's own data, which no file system here can hold, is read
// in app_execution_alias_test.cpp and judged in store_python_stub_test.cpp.) The copies named in
// `stubs` are stubs, the others working interpreters.
TEST_F(WorkerTest, TheStoresStubIsNoInterpreter) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> interpreters;
    std::initializer_list<const char*> stubs;
    const char* status;
    const char* message;
  };
  const Case cases[] = {
      {"a stub first, then a working interpreter",
       {"py", "python", "python3"},
       {"py"},
       "Worker terminé avec succès (python).",
       "Job traité ou file vide."},
      {"no py, a stub, then a working interpreter",
       {"python", "python3"},
       {"python"},
       "Worker terminé avec succès (python3).",
       "Job traité ou file vide."},
      {"stubs only",
       {"py", "python", "python3"},
       {"py", "python", "python3"},
       "Python 3 est requis pour exécuter le worker local.",
       "Python 3 introuvable."},
      {"a stub and nothing else",
       {"python3"},
       {"python3"},
       "Python 3 est requis pour exécuter le worker local.",
       "Python 3 introuvable."},
  };
  const std::string stubRecord = inDirectory("stub-record.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetInterpreters();
    provideInterpreters(c.interpreters);
    for (const char* name : {"py", "python", "python3"}) {
      for (const char* variable : {"FAKE_INTERPRETER_EXIT", "FAKE_INTERPRETER_STDERR", "FAKE_INTERPRETER_STDERR_HEX",
                                   "FAKE_INTERPRETER_RECORD"}) {
        environment.erase(variableFor(variable, name));
      }
    }
    for (const char* stub : c.stubs) {
      environment[variableFor("FAKE_INTERPRETER_EXIT", stub)] = "9009";
      environment[variableFor("FAKE_INTERPRETER_RECORD", stub)] = stubRecord;
      // In the user's language, and in a Windows code page rather than UTF-8 for "python".
      if (std::string(stub) == "python") {
        // "Python est introuvable ; exécutez sans arguments pour installer à partir du Microsoft
        // Store." in Windows-1252.
        environment[variableFor("FAKE_INTERPRETER_STDERR_HEX", stub)] =
            "507974686f6e2065737420696e74726f757661626c65203b206578e9637574657a2073616e7320617267756d656e7473"
            "20706f757220696e7374616c6c657220e020706172746972206475204d6963726f736f66742053746f72652e0d0a";
      } else {
        environment[variableFor("FAKE_INTERPRETER_STDERR", stub)] =
            "Python est introuvable ; exécutez sans arguments pour installer à partir du Microsoft Store, ou "
            "désactivez ce raccourci dans Paramètres > Gérer les alias d’exécution d’applications.\r\n";
      }
    }
    std::filesystem::remove(std::filesystem::u8path(record_));
    std::filesystem::remove(std::filesystem::u8path(stubRecord));
    prepare();
    runToTheEnd();
    EXPECT_TRUE(agent().shown(c.status)) << agent().semantics().describe();
    EXPECT_TRUE(agent().shown(c.message)) << agent().semantics().describe();
    EXPECT_FALSE(agent().shown("Worker arrêté avec le code 9009."));
    // The stub was run, and said nothing the user sees: the fallback rule found it.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(stubRecord)));
    const bool working = c.interpreters.size() > c.stubs.size();
    ASSERT_EQ(std::filesystem::exists(std::filesystem::u8path(record_)), working);
    if (working) {
      const auto arguments = recorded()["arguments"].get<std::vector<std::string>>();
      ASSERT_EQ(arguments.size(), 16u);
      EXPECT_EQ(arguments.front(), inDirectory("tools/tarvik_engine.py"));
      EXPECT_EQ(arguments.back(), inDirectory("reports"));
      EXPECT_TRUE(agent().shown("En ligne"));
    } else {
      EXPECT_TRUE(agent().shown("Hors ligne"));
      EXPECT_TRUE(agent().shown("Jamais"));
    }
    agent().advance(10s);  // this case's message has gone
  }
}

// Only an end with nothing on standard output is the stub's: a run that printed and then ended
// with 9009 is a run, and the later candidates are not tried.
TEST_F(WorkerTest, A9009AfterOutputIsARunsOutcome) {
  provideInterpreters({"py", "python"});
  environment["FAKE_INTERPRETER_EXIT_FOR_py"] = "9009";
  environment["FAKE_INTERPRETER_STDOUT_FOR_py"] = "Job reçu : job-1.\n";
  environment["FAKE_INTERPRETER_STDERR_FOR_py"] = "interrompu\n";
  environment["FAKE_INTERPRETER_RECORD_FOR_python"] = inDirectory("python-record.json");
  prepare();
  runToTheEnd();
  EXPECT_TRUE(agent().shown("Worker arrêté avec le code 9009.")) << agent().semantics().describe();
  EXPECT_TRUE(agent().shown("Échec du worker : interrompu"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(inDirectory("python-record.json"))));
}
#endif

std::string contentOf(const std::string& path) {
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A Store Python writes its reports into its package's copy of the folder, where the system
// redirects what it creates under %LOCALAPPDATA% (here the executable's directory): after the run
// they are in the reports folder itself, sub-folders kept, and a name taken there stays taken.
TEST_F(WorkerTest, ReportsThatTheSystemRedirectedAreBroughtBackIntoTheReportsFolder) {
  provideInterpreters({"py"});
  environment["LOCALAPPDATA"] = directory();
  const std::string copy =
      inDirectory("Packages/PythonSoftwareFoundation.Python.3.12_qbz5n2kfra8p0/LocalCache/Local/reports");
  std::filesystem::create_directories(std::filesystem::u8path(copy + kPathSeparator + "outbox"));
  std::filesystem::create_directories(std::filesystem::u8path(inDirectory("Packages/Other.App_1234/LocalCache/Local")));
  std::filesystem::create_directories(std::filesystem::u8path(inDirectory("reports")));
  const auto in = [&](const char* name) { return copy + kPathSeparator + name; };
  std::ofstream(std::filesystem::u8path(inDirectory("reports/20270102T120000Z-job-1.json"))) << "already here";
  std::ofstream(std::filesystem::u8path(in("20270102T120000Z-job-1.json"))) << "same name";
  std::ofstream(std::filesystem::u8path(in("outbox/20270102T110000Z-job-0.json"))) << "pending";
  environment["FAKE_INTERPRETER_WRITE_FILE"] = in("20270102T223000Z-job-2.json");
  prepare();
  runToTheEnd();
  EXPECT_TRUE(agent().shown("Worker terminé avec succès (py)."));

  EXPECT_EQ(contentOf(inDirectory("reports/20270102T223000Z-job-2.json")), "written by the fake");
  EXPECT_EQ(contentOf(inDirectory("reports/20270102T120000Z-job-1.json")), "already here");
  EXPECT_EQ(contentOf(inDirectory("reports/20270102T120000Z-job-1-2.json")), "same name");
  EXPECT_EQ(contentOf(inDirectory("reports/outbox/20270102T110000Z-job-0.json")), "pending");
  int left = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::u8path(copy))) {
    left += entry.is_regular_file() ? 1 : 0;
  }
  EXPECT_EQ(left, 0);
}

// After a successful run, the outcomes that follow: a failed run takes the agent offline and
// keeps the time of the success; finding no interpreter changes neither.
TEST_F(WorkerTest, AfterASuccessAFailedRunGoesOfflineAndNoInterpreterChangesNothing) {
  struct Case {
    const char* name;
    bool interpreterLeft;
    const char* status;
    const char* online;
  };
  const Case cases[] = {
      {"a non-zero exit code", true, "Worker arrêté avec le code 3.", "Hors ligne"},
      {"no interpreter", false, "Python 3 est requis pour exécuter le worker local.", "En ligne"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left exit code 3 behind; without this the run that has to succeed first
    // would fail.
    environment.erase("FAKE_INTERPRETER_EXIT");
    resetInterpreters();
    provideInterpreters({"py"});
    prepare();
    runToTheEnd();
    ASSERT_TRUE(agent().shown("En ligne"));
    ASSERT_TRUE(agent().shown("2025-03-07 14:05"));

    // The environment and the interpreters are looked up anew at each run.
    environment["FAKE_INTERPRETER_EXIT"] = "3";
    // The interpreter is taken away after the success, so that the second press alone finds none.
    if (!c.interpreterLeft) resetInterpreters();
    agent().advance(10s);  // the first run's message has gone
    agent().tap(kWorkerButton, SemanticsRole::Button);
    // The wait is for this case's own status. runToTheEnd accepts any final status, and the one
    // left by the first run could satisfy it too early.
    ASSERT_TRUE(agent().runUntil([&] { return agent().shown(c.status); })) << agent().semantics().describe();
    EXPECT_TRUE(agent().shown(c.online)) << agent().semantics().describe();
    EXPECT_TRUE(agent().shown("2025-03-07 14:05"));
  }
}

TEST_F(WorkerTest, AFailedRunShowsTheLastLineOfItsOutputAndTheCodeInTheStatus) {
  struct Case {
    const char* name;
    std::string out;
    std::string err;
    std::string message;
  };
  // Output and error text are joined without a separator, then the last line that is not blank is
  // taken: "claimed job 7" and "signature refused" become one line, while "start\n" and "bad
  // signature\n" give "bad signature". If nothing but blanks is left, the message points to the
  // local reports.
  const std::vector<Case> cases{
      {"two lines", "first\nsecond line\n", "", "Échec du worker : second line"},
      {"output then error text run together", "claimed job 7", "signature refused",
       "Échec du worker : claimed job 7signature refused"},
      {"error text after a line feed", "start\n", "bad signature\n", "Échec du worker : bad signature"},
      {"only blanks and line ends", "  \n \n", "\n", "Échec du worker : voir les rapports locaux"},
      {"nothing", "", "", "Échec du worker : voir les rapports locaux"},
      {"the secret is never shown", "", "secret was s3cret value\n", "Échec du worker : secret was ••••"},
  };
  provideInterpreters({"py", "python"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    environment["FAKE_INTERPRETER_STDOUT"] = c.out;
    environment["FAKE_INTERPRETER_STDERR"] = c.err;
    // A non-zero code is needed for the output to be shown; with code zero the same text would not
    // make the run a failure, as the next test checks.
    environment["FAKE_INTERPRETER_EXIT"] = "3";
    prepare();
    runToTheEnd();
    EXPECT_TRUE(agent().shown(c.message)) << agent().semantics().describe();
    EXPECT_TRUE(agent().shown("Worker arrêté avec le code 3."));
    EXPECT_TRUE(agent().shown("Hors ligne"));
    EXPECT_TRUE(agent().shown("Jamais"));
  }
}

TEST_F(WorkerTest, ErrorTextWithExitCodeZeroIsStillSuccess) {
  provideInterpreters({"py"});
  // Nothing sets an exit code here, so the text on the error stream is the one thing that could
  // make the run look failed.
  environment["FAKE_INTERPRETER_STDERR"] = "warning: queue slow\n";
  prepare();
  runToTheEnd();
  EXPECT_TRUE(agent().shown("Job traité ou file vide."));
  EXPECT_TRUE(agent().shown("Worker terminé avec succès (py)."));
  EXPECT_TRUE(agent().shown("En ligne"));
}

// The exit code decides; output in the ANSI code page (here Windows-1252: "café à 5 €") only
// loses its accents to replacement characters.
TEST_F(WorkerTest, OutputThatIsNotUtf8IsShownWithReplacementsAndTheExitCodeDecides) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    const char* exitCode;
    std::string message;
    std::string status;
  };
  const std::vector<Case> cases{
      {"exit 0", "0", "Job traité ou file vide.", "Worker terminé avec succès (py)."},
      {"exit 3", "3", "Échec du worker : caf" + r + " " + r + " 5 " + r, "Worker arrêté avec le code 3."},
  };
  provideInterpreters({"py"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    environment["FAKE_INTERPRETER_STDOUT_HEX"] =
        "6c69676e650a636166e920e0203520800a";  // "ligne\ncaf\xE9 \xE0 5 \x80\n"
    environment["FAKE_INTERPRETER_EXIT"] = c.exitCode;
    prepare();
    runToTheEnd();
    EXPECT_TRUE(agent().shown(c.message)) << agent().semantics().describe();
    EXPECT_TRUE(agent().shown(c.status));
    EXPECT_EQ(agent().shown("En ligne"), std::string(c.exitCode) == "0");
    EXPECT_TRUE(buttonEnabled(kWorkerButton));
  }
}

// Python is asked for UTF-8 output unless the user has said otherwise.
TEST_F(WorkerTest, TheInterpreterIsAskedForUtf8OutputUnlessTheUserChose) {
  provideInterpreters({"py"});
  for (const char* chosen : {static_cast<const char*>(nullptr), "0"}) {
    SCOPED_TRACE(chosen ? chosen : "not set");
    if (chosen) {
      environment["PYTHONUTF8"] = chosen;
    } else {
      environment.erase("PYTHONUTF8");
    }
    prepare();
    runToTheEnd();
    EXPECT_EQ(recorded()["environment"]["PYTHONUTF8"], chosen ? chosen : "1");
  }
}

#if !defined(_WIN32)
// With SIGCHLD ignored the system reaps the child itself and the wait fails: the run must still
// end, as a failure, leave the buttons usable and, after an earlier success, the agent offline.
TEST_F(WorkerTest, AFailedWaitEndsTheRunAsAFailure) {
  provideInterpreters({"py"});
  prepare();
  runToTheEnd();
  ASSERT_TRUE(agent().shown("En ligne"));
  agent().advance(10s);
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGCHLD, &ignore, &previous);
  agent().tap(kWorkerButton, SemanticsRole::Button);
  const bool ended =
      agent().runUntil([&] { return agent().shown("Worker arrêté : son code de sortie n’a pas pu être lu."); });
  sigaction(SIGCHLD, &previous, nullptr);
  ASSERT_TRUE(ended) << agent().semantics().describe();
  EXPECT_TRUE(agent().shown("Worker arrêté : son code de sortie n’a pas pu être lu."));
  EXPECT_TRUE(agent().shown("Échec du worker : voir les rapports locaux"));
  EXPECT_TRUE(agent().shown("Hors ligne"));
  EXPECT_TRUE(buttonEnabled(kWorkerButton));
}
#endif

TEST_F(WorkerTest, AReportsFolderThatCannotBeMadeIsSaidAndChangesNothing) {
  provideInterpreters({"py"});
  prepare();
  // A plain file under the folder's name makes creating the folder fail. The temporary stream
  // closes at the end of the statement, so the file is complete before the press.
  std::ofstream(std::filesystem::u8path(inDirectory("reports"))) << "a file in the way";
  agent().advance(5s);
  // Taken after the wait above, so that no earlier message is in the snapshot. The later
  // comparison leaves out the new message and expects all else to be equal.
  const auto before = screenState();
  const std::string message =
      "Impossible de créer le dossier des rapports à côté du programme. Vérifiez vos droits d’écriture.";
  agent().tap(kWorkerButton, SemanticsRole::Button);
  ASSERT_TRUE(agent().runUntil([&] { return agent().shown(message); }));
  EXPECT_EQ(screenState({message}), before);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(record_))) << "no interpreter started";
}

TEST_F(WorkerTest, ASecondPressWhileTheFirstPreparesStartsNothing) {
  provideInterpreters({"py"});
  prepare();
  agent().advance(5s);
  // The position is read once and the clicks go straight to the embedder, so that both arrive
  // before the button can be redrawn as disabled.
  const auto button = agent().node(kWorkerButton, SemanticsRole::Button).center();
  agent().embedder().click(button.x, button.y);
  agent().embedder().click(button.x, button.y);  // before any frame: the button still looks enabled
  ASSERT_TRUE(agent().runUntil([&] { return agent().shown("Job traité ou file vide."); }));
  // Long enough for the first message to go. Had a second run started, its message would now be
  // showing in its place.
  agent().advance(5s);
  EXPECT_FALSE(agent().shown("Job traité ou file vide.")) << "no second run's message queued behind the first";
}

#if defined(__linux__)
// The processes whose command line names this test's folder: the worker, while it runs.
int workersInFolder(const std::string& folder) {
  // The folder is part of the script path and of the --output value, so it appears in the worker's
  // arguments. Entries of /proc that are not processes, and processes that have just ended, give
  // an empty text and do not count. The folder must not be empty, since an empty string is found
  // everywhere.
  int count = 0;
  DIR* proc = opendir("/proc");
  while (dirent* entry = proc ? readdir(proc) : nullptr) {
    std::ifstream in(std::string("/proc/") + entry->d_name + "/cmdline", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find(folder) != std::string::npos) ++count;
  }
  if (proc) closedir(proc);
  return count;
}

TEST_F(WorkerTest, ClosingTheScreenKillsARunningWorker) {
  provideInterpreters({"py"});
  // Far longer than the ten-second wait below, so a worker that disappears in that time was killed
  // and did not simply finish.
  environment["FAKE_INTERPRETER_SLEEP_MS"] = "60000";
  prepare();
  agent().tap(kWorkerButton, SemanticsRole::Button);
  // The record file shows that the child is up; closing the screen earlier could test a launch
  // instead of a running worker.
  ASSERT_TRUE(agent().runUntil([&] { return std::filesystem::exists(std::filesystem::u8path(record_)); }));
  ASSERT_EQ(workersInFolder(directory()), 1);
  agent().closeScreen();
  ASSERT_TRUE(agent().runUntil([&] { return workersInFolder(directory()) == 0; }, 10s))
      << "the worker outlived the screen";
}
#endif

}  // namespace
}  // namespace tarvik::testing
