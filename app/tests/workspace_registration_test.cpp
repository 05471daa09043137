// The registration against a real HTTP server on loopback, which records each request as it
// arrived; the 12-second limit on virtual time.
#include "agent_fixture.h"

#include <chrono>

namespace tarvik::testing {
namespace {

using namespace std::chrono_literals;
using engine::io::testing::LoopbackServer;
using nlohmann::json;

constexpr const char* kSynced = "Synchronisation terminée.";
// Only the kind varies, so comparing with this full text also shows that no status code or other
// detail has slipped into the message.
std::string offlineMessage(const std::string& kind) {
  return "Serveur indisponible (" + kind + "). Les contrôles locaux restent disponibles.";
}

class RegistrationTest : public AgentFixture {
 protected:
  // One server serves the whole suite, and its requests and log keep growing from test to test.
  // That is why SetUp notes how long both are, and the helpers look only at what came after.
  static void SetUpTestSuite() { server_ = new LoopbackServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    seen_ = server_->requests().size();
    logSeen_ = server_->log().size();
  }

  // Authorised, checks run, the form filled in; ready to press the sync button.
  void prepare(const std::string& url, const std::string& token = "tv_agent_42", bool runChecks = true) {
    // With runChecks false there are no results yet, and pressing the sync button runs the checks
    // first. The default gets them out of the way, so that a test sees the exchange alone.
    start();
    authorize();
    if (runChecks) {
      agent().tap(kChecksButton, SemanticsRole::Button);
      agent().advance(700ms);
    }
    fill("URL Tarvik", url);
    fill("Jeton d’enrôlement", token);
  }
  // Presses the button and runs until the action has ended (the buttons come back).
  void syncToTheEnd() {
    agent().tap(kSyncButton, SemanticsRole::Button);
    // While the action runs, this label stands on the screen, and its absence is taken as the end.
    // The wait therefore relies on the tap having put it there already.
    ASSERT_TRUE(agent().runUntil([&] { return !agent().semantics().find("Worker en cours…"); }));
  }
  std::vector<json> newRequests() const {
    // Copies what arrived since seen_ was last set. A test that loops over cases and counts
    // requests has to set seen_ again for each case.
    auto all = server_->requests();
    return {all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end()};
  }

  // Whether the client closed a connection since the test began: the exchange has ended.
  bool clientClosedSinceStart(const std::vector<json>& log) const {
    // The lower of the two lengths keeps the starting point inside the log even if the one passed
    // in is shorter than the noted position.
    return std::any_of(log.begin() + static_cast<std::ptrdiff_t>(std::min(logSeen_, log.size())), log.end(),
                       [](const json& e) { return e["event"] == "closed" && e["by"] == "client"; });
  }

  static LoopbackServer* server_;
  std::size_t seen_ = 0;
  std::size_t logSeen_ = 0;
};
LoopbackServer* RegistrationTest::server_ = nullptr;

TEST_F(RegistrationTest, RequestIsBuiltExactlyFromTheTrimmedForm) {
  // Blanks and the tab are trimmed but the slash is kept, so "/" followed by "/api/agent/register"
  // gives the double slash expected below. The worker's URLs differ: there one trailing slash is
  // dropped.
  prepare("  " + server_->url("/") + " \t", "  tv_agent_42 ");
  fill("Région d’exécution", "   ");
  syncToTheEnd();

  const auto requests = newRequests();
  ASSERT_EQ(requests.size(), 1u);
  const json& r = requests[0];
  EXPECT_EQ(r["method"], "POST");
  EXPECT_EQ(r["target"], "//api/agent/register") << "the trailing slash stays";
  std::vector<std::string> ours;
  for (const std::string name : r["headerNames"]) {
    // These three come from the HTTP layer. What is left is compared as a list, so the order of
    // the agent's own headers counts too.
    if (name != "Host" && name != "Content-Length" && name != "Connection") ours.push_back(name);
  }
  EXPECT_EQ(ours, (std::vector<std::string>{"content-type", "authorization"}));
  const std::string head = r["head"];
  EXPECT_NE(head.find("\r\ncontent-type: application/json\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nauthorization: Bearer tv_agent_42\r\n"), std::string::npos) << head;
  const std::string body = r["body"];
  // The length is in bytes; the accented letters in the body take more than one each, so a count
  // of characters would be too small.
  EXPECT_NE(head.find("Content-Length: " + std::to_string(body.size())), std::string::npos) << head;
  // Compared as text and not as parsed JSON, which also fixes the key order, the absence of blanks
  // and the unescaped accents. The raw strings need the delimiter j because the body itself
  // contains a parenthesis followed by a quote, after "Build 19045", which would end a plain raw
  // string.
  EXPECT_EQ(
      body,
      R"j({"deviceId":"windows-desk-42","platform":"Windows","region":"default","authorized":true,"checks":[)j"
      R"j({"name":"Identité de la plateforme","value":"Windows","ok":true,"detail":"Agent Tarvik Windows 10 Pro 10.0 (Build 19045)"},)j"
      R"j({"name":"Connexion TLS","value":"HTTPS vérifié","ok":true,"detail":"Endpoint configuré pour la synchronisation"},)j"
      R"j({"name":"Mode d’exécution","value":"Lecture seule","ok":true,"detail":"Aucune commande offensive ni modification système"},)j"
      R"j({"name":"Inventaire local","value":"Préparé","ok":true,"detail":"Processus et version Windows prêts à remonter"},)j"
      R"j({"name":"Autorisation de périmètre","value":"Confirmée","ok":true,"detail":"Validation utilisateur requise avant chaque synchronisation"}]})j");

  EXPECT_TRUE(agent().shown("En ligne"));
  EXPECT_TRUE(agent().shown("2025-03-07 14:05"));
  EXPECT_TRUE(agent().shown("Appareil synchronisé avec Tarvik."));
  EXPECT_TRUE(agent().shown(kSynced));
  EXPECT_TRUE(buttonEnabled(kSyncButton));
}

TEST_F(RegistrationTest, SuffixGoesIntoAQueryAndTheRegionIsTrimmed) {
  prepare(server_->url("/base?site=1"));
  fill("Région d’exécution", " eu-west ");
  syncToTheEnd();
  const auto requests = newRequests();
  ASSERT_EQ(requests.size(), 1u);
  // The suffix is added to the end of the text as typed, even behind a query; the URL is not taken
  // apart to extend its path.
  EXPECT_EQ(requests[0]["target"], "/base?site=1/api/agent/register");
  EXPECT_NE(std::string(requests[0]["body"]).find(R"("region":"eu-west")"), std::string::npos);
}

// A screen reader's user sets the URL through the accessibility tree and presses the button
// there: the registration goes where the tree's text said.
TEST_F(RegistrationTest, AUrlSetThroughAccessibilityIsWhereTheRegistrationGoes) {
  // The first address is there to be replaced: if the change through the tree were lost, the
  // request would arrive under /avant.
  prepare(server_->url("/avant"));
  auto& embedder = agent().embedder();
  ASSERT_TRUE(embedder.requestAccessibility());
  agent().frame();
  // Looks the node up afresh by its name at each call. A missing name is reported as a failure and
  // gives 0, so that the action after it fails too.
  const auto idOf = [&](const std::string& name) -> std::uint64_t {
    for (const auto* node : embedder.accessibility().descendants(embedder.accessibility().rootId())) {
      if (node->name == name) return node->id;
    }
    ADD_FAILURE() << "no node named " << name;
    return 0;
  };
  ASSERT_TRUE(
      embedder.accessibilityAction(idOf("URL Tarvik"), ENGINE_A11Y_ACTION_SET_TEXT, server_->url("/apres").c_str()));
  // Lets the new text take effect before the button is invoked.
  agent().frame();
  ASSERT_TRUE(embedder.accessibilityAction(idOf(kSyncButton), ENGINE_A11Y_ACTION_INVOKE));
  ASSERT_TRUE(agent().runUntil([&] { return !agent().semantics().find("Worker en cours…"); }));
  const auto requests = newRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["target"], "/apres/api/agent/register");
}

// Each row a real exchange with the loopback server: the status decides, once the answer comes
// from where the registration was sent. A redirect the client leaves unfollowed never reached a
// register endpoint and is no enrolment, whatever its 3xx says.
TEST_F(RegistrationTest, StatusBelow400IsSuccessAndFromItFailure) {
  struct Case {
    const char* name;
    std::string target;
    const char* kind;  // null: success
  };
  const std::vector<Case> cases{
      {"399", "/status/399", nullptr},
      {"400", "/status/400", "accès refusé"},
      {"200", "/status/200", nullptr},
      {"401", "/status/401", "accès refusé"},
      {"503", "/status/503", "accès refusé"},
      {"a 302 followed to a 200", "/redirect/1", nullptr},
      {"a Location that cannot be parsed", "/redirect-to?code=302&url=http://h/%25zz", "redirection non suivie"},
      {"a Location of another scheme", "/redirect-to?code=307&url=ftp://h/", "redirection non suivie"},
      {"a 302 without a Location", "/status/302", "redirection non suivie"},
      {"six 302s in a row", "/redirect/6", "redirection non suivie"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool online = c.kind == nullptr;
    prepare(server_->url(c.target));
    syncToTheEnd();
    EXPECT_EQ(agent().shown("En ligne"), online);
    EXPECT_EQ(agent().shown("Jamais"), !online) << "only a success stamps the last sync";
    if (online) {
      EXPECT_TRUE(agent().shown(kSynced));
      EXPECT_TRUE(agent().shown("Appareil synchronisé avec Tarvik."));
    } else {
      EXPECT_TRUE(agent().shown("Mode local : synchronisation reportée."));
      EXPECT_TRUE(agent().shown(offlineMessage(c.kind))) << agent().semantics().describe();
      EXPECT_FALSE(agent().shown("Appareil synchronisé avec Tarvik."));
    }
  }
}

TEST_F(RegistrationTest, AFailureAfterASuccessKeepsTheLastSync) {
  prepare(server_->url("/"));
  syncToTheEnd();
  ASSERT_TRUE(agent().shown("2025-03-07 14:05"));
  // The same screen is kept and only the URL changes; a new prepare would lose the earlier sync
  // time that this test is about.
  fill("URL Tarvik", server_->url("/status/500"));
  agent().advance(5s);
  syncToTheEnd();
  EXPECT_TRUE(agent().shown("Hors ligne"));
  EXPECT_TRUE(agent().shown("2025-03-07 14:05"));
}

TEST_F(RegistrationTest, FailuresNameTheirTypeInFrenchAndNothingIsSentWithoutAToken) {
  struct Case {
    const char* name;
    std::string url;
    std::string token;
    const char* kind;
  };
  const std::vector<Case> cases{
      {"no token", server_->url("/"), "  ", "accès refusé"},
      {"token refused: one kind with the missing token", server_->url("/status/401"), "tv_agent_0", "accès refusé"},
      {"a URL that cannot be used, before the token", "ftp://workspace.tarvik.example", "", "adresse invalide"},
      {"not HTTP", server_->garbageUrl("/"), "t", "réponse invalide"},
      {"certificate refused", server_->httpsUrl("/"), "t", "certificat non reconnu : autorité inconnue"},
      {"nobody listening", "http://127.0.0.1:1", "t", "connexion impossible"},
      {"plain http off this machine, before the token", "http://workspace.tarvik.example", "",
       "connexion non chiffrée refusée"},
      {"plain http to a name under 127", "http://127.0.0.1.example", "t", "connexion non chiffrée refusée"},
      {"a token that is not ASCII", server_->url("/"), "tv_\u00e9\u20ac\u03a9", "jeton agent invalide"},
      {"a token with a blank inside", server_->url("/"), " tv_agent 42 ", "jeton agent invalide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen_ = server_->requests().size();
    prepare(c.url, c.token);
    syncToTheEnd();
    EXPECT_TRUE(agent().shown(offlineMessage(c.kind))) << agent().semantics().describe();
    EXPECT_TRUE(agent().shown("Hors ligne"));
    EXPECT_TRUE(agent().shown("Jamais"));
    EXPECT_EQ(newRequests().size(), c.url.find("/status/401") == std::string::npos ? 0u : 1u);
  }
}

#if !defined(_WIN32)
// The HTTP client takes its proxy from the environment here; through one on loopback that
// records all it receives, a request to a plain http name would be seen, token and all. What
// plain http may reach, this machine, never goes through the proxy, however it is written.
TEST_F(RegistrationTest, PlainHttpGoesNowhereThroughAProxy) {
  struct Case {
    const char* name;
    std::string url;
    const char* kind;
  };
  const std::vector<Case> cases{
      {"a name off this machine", "http://workspace.tarvik.example", "connexion non chiffrée refusée"},
      {"another loopback address, where nothing listens", "http://127.0.0.2:1", "connexion impossible"},
  };
  const char* saved = std::getenv("http_proxy");
  const std::string previous = saved ? saved : "";
  setenv("http_proxy", server_->otherOriginUrl("").c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen_ = server_->requests().size();
    prepare(c.url);
    syncToTheEnd();
    EXPECT_TRUE(agent().shown(offlineMessage(c.kind))) << agent().semantics().describe();
    EXPECT_TRUE(newRequests().empty()) << newRequests().front().dump();
  }
  if (saved) {
    setenv("http_proxy", previous.c_str(), 1);
  } else {
    unsetenv("http_proxy");
  }
}
#endif

TEST_F(RegistrationTest, TheLimitEndsTheWaitAtTwelveSecondsAndNotTheExchange) {
  // The server's delay is real time, whereas the limit runs on the virtual clock. Twelve virtual
  // seconds can thus pass before the answer comes, without a slow test.
  prepare(server_->url("/delay/1500"));
  agent().tap(kSyncButton, SemanticsRole::Button);
  EXPECT_TRUE(agent().shown("Synchronisation sécurisée…"));
  // At 11.999 seconds the wait must still be on; the single millisecond below reaches the limit
  // exactly.
  agent().advance(12s - 1ms);
  EXPECT_TRUE(agent().shown("Synchronisation sécurisée…"));
  agent().advance(1ms);
  EXPECT_TRUE(agent().shown("Mode local : synchronisation reportée."));
  EXPECT_TRUE(agent().shown(offlineMessage("délai dépassé")));
  EXPECT_TRUE(buttonEnabled(kSyncButton));
  // The request still arrives and is answered; the client closes its connection afterwards.
  EXPECT_TRUE(server_->waitForLog(
      [&](const std::vector<json>& log) { return clientClosedSinceStart(log) && newRequests().size() == 1; }, 10s));
  agent().runUntil([] { return false; }, 200ms);  // the late outcome arrives and is dropped
  EXPECT_TRUE(agent().shown("Hors ligne"));
  EXPECT_TRUE(agent().shown("Jamais"));
}

TEST_F(RegistrationTest, WithoutResultsTheChecksRunFirstAndAreSent) {
  prepare(server_->url("/"), "t", /*runChecks=*/false);
  agent().tap(kSyncButton, SemanticsRole::Button);
  EXPECT_TRUE(agent().shown("Contrôles locaux en cours…"));
  // The checks run on the virtual clock, which has to be advanced by hand. The wait after it is
  // for the real exchange.
  agent().advance(700ms);
  ASSERT_TRUE(agent().runUntil([&] { return agent().shown(kSynced); }));
  const auto requests = newRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(std::string(requests[0]["body"]).find(R"("name":"Autorisation de périmètre")"), std::string::npos);
}

TEST_F(RegistrationTest, AnAuthorisationWithdrawnWhileTheChecksRunIsWhatTheDocumentCarries) {
  prepare(server_->url("/"), "t", /*runChecks=*/false);
  agent().tap(kSyncButton, SemanticsRole::Button);
  agent().advance(300ms);
  // The same call that ticked the box in prepare now unticks it. It falls 300 ms into the 700 ms
  // of the checks, and the 400 ms below complete them.
  authorize();  // unticked during the pause
  agent().advance(400ms);
  ASSERT_TRUE(agent().runUntil([&] { return agent().shown(kSynced); }));
  const auto requests = newRequests();
  ASSERT_EQ(requests.size(), 1u);
  const json document = json::parse(std::string(requests[0]["body"]));
  EXPECT_EQ(document["authorized"], false);
  // Index 4 is the fifth check, the one on the authorised scope. It must agree with the
  // "authorized" field, though the box was still ticked when the checks began.
  EXPECT_EQ(document["checks"][4]["ok"], false);
}

TEST_F(RegistrationTest, WithoutResultsAndWithoutAUrlTheChecksRunThenTheUrlIsAskedFor) {
  prepare("", "t", /*runChecks=*/false);
  agent().tap(kSyncButton, SemanticsRole::Button);
  agent().advance(700ms);
  // The missing URL is noticed after the checks and not before, so their closing status is on the
  // screen together with this request, and nothing has been sent.
  EXPECT_TRUE(agent().shown("Renseignez l’URL Tarvik."));
  EXPECT_TRUE(agent().shown("Contrôle terminé. Aucun changement système effectué."));
  EXPECT_TRUE(buttonEnabled(kSyncButton));
  EXPECT_TRUE(newRequests().empty());
}

TEST_F(RegistrationTest, ClosingTheScreenDuringTheExchangeDropsItsOutcome) {
  prepare(server_->url("/delay/300"));
  agent().tap(kSyncButton, SemanticsRole::Button);
  agent().closeScreen();
  // The exchange goes on without the screen: the request still arrives, and the client closes its
  // connection afterwards.
  EXPECT_TRUE(server_->waitForLog(
      [&](const std::vector<json>& log) { return clientClosedSinceStart(log) && newRequests().size() == 1; }, 10s));
  agent().embedder().runUntil([] { return false; }, 200ms);
  // Goes past the twelve-second limit as well, so that a timer left over from the closed screen
  // would also fire within the test.
  agent().embedder().advance(20s);
  SUCCEED() << "nothing touched the closed screen";
}

}  // namespace
}  // namespace tarvik::testing
