// The HTTP client behind a company proxy, as WinHTTP runs it under Wine: the user's manual proxy
// and the user's PAC script each take the registration to a workspace whose name resolves
// nowhere (the proxy alone maps it to the loopback server), loopback targets go directly, and a
// proxy that wants a sign-in ends as its own failure without a password sent. (The next proxy of
// a PAC's list cannot be shown here: Wine's WinHttpGetProxyForUrl hands back only the first.) A program of its own: it
// changes the current user's Internet settings (put back afterwards) and trusts the server's test root.
#include <headless/headless_loop.h>
#include <io/http_client.h>
#include <io/testing/loopback_server.h>
#include <io/testing/run_to_end.h>
#include <io/testing/windows_user_settings.h>

#include <gtest/gtest.h>

#include <fstream>

using engine::headless::HeadlessLoop;
using engine::io::sendHttpRequest;
using engine::io::testing::LoopbackProxy;
using engine::io::testing::LoopbackServer;
using engine::io::testing::runToEnd;
using engine::io::testing::TrustedTestRoot;
using engine::io::testing::UserProxySettings;
using nlohmann::json;

namespace {

constexpr char kWorkspaceHost[] = "workspace.tarvik.test";

class SystemProxyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new LoopbackServer();
    root_ = new TrustedTestRoot(server_->testRootPath());
  }
  static void TearDownTestSuite() {
    delete root_;
    delete server_;
  }

  // The workspace's URL by its name, on the port of the server's sound certificate.
  static std::string workspaceUrl(const std::string& path) {
    const std::string trusted = server_->trustedUrl("");
    return std::string("https://") + kWorkspaceHost + trusted.substr(trusted.rfind(':')) + path;
  }
  static std::string mapping() {
    const std::string trusted = server_->trustedUrl("");
    return std::string(kWorkspaceHost) + "=127.0.0.1" + trusted.substr(trusted.rfind(':'));
  }
  static std::vector<json> events(const LoopbackProxy& proxy, const std::string& event) {
    std::vector<json> found;
    for (const json& entry : proxy.log()) {
      if (entry.value("event", "") == event) found.push_back(entry);
    }
    return found;
  }
  // A PAC script in a file of its own, as the proxy takes it ("{proxy}" is the proxy itself).
  static std::string pacFile(const std::string& script) {
    const std::string path = engine::io::testing::makeTemporaryDirectory() + "/proxy.pac";
    std::ofstream(path) << script;
    return engine::io::testing::hostPathOf(path);
  }

  engine::io::testing::TaskOutcome<engine::io::HttpResponse> post(const std::string& url) {
    return runToEnd(loop_, sendHttpRequest({"POST", url, {{"authorization", "Bearer t"}}, "{}"}));
  }

  static LoopbackServer* server_;
  static TrustedTestRoot* root_;
  HeadlessLoop loop_;
};
LoopbackServer* SystemProxyTest::server_ = nullptr;
TrustedTestRoot* SystemProxyTest::root_ = nullptr;

TEST_F(SystemProxyTest, AManualProxyReachesTheWorkspaceAndLoopbackGoesDirectly) {
  ASSERT_TRUE(root_->added());
  LoopbackProxy proxy({"--map", mapping()});
  UserProxySettings settings({proxy.address(), "<local>", ""});

  auto outcome = post(workspaceUrl("/api/agent/register"));
  ASSERT_EQ(outcome.kind(), "") << outcome.message();
  EXPECT_EQ(outcome.value->status, 200);
  const auto tunnels = events(proxy, "connect");
  ASSERT_FALSE(tunnels.empty()) << "the proxy was not used";
  EXPECT_EQ(tunnels[0]["target"], std::string(kWorkspaceHost) + mapping().substr(mapping().rfind(':')));

  const std::size_t before = proxy.log().size();
  auto direct = post(server_->url("/status/204"));
  ASSERT_EQ(direct.kind(), "") << direct.message();
  EXPECT_EQ(direct.value->status, 204);
  EXPECT_EQ(proxy.log().size(), before) << "a loopback target went through the proxy";
}

TEST_F(SystemProxyTest, APacScriptAloneReachesTheWorkspaceAndIsFetchedFromItsServer) {
  LoopbackProxy proxy({"--map", mapping(), "--pac",
                       pacFile("function FindProxyForURL(url, host) {\n"
                               "  if (dnsDomainIs(host, \".tarvik.test\")) return \"PROXY {proxy}\";\n"
                               "  return \"DIRECT\";\n}\n")});
  UserProxySettings settings({"", "", "http://" + proxy.address() + "/proxy.pac"});

  auto outcome = post(workspaceUrl("/api/agent/register"));
  ASSERT_EQ(outcome.kind(), "") << outcome.message();
  EXPECT_EQ(outcome.value->status, 200);
  EXPECT_FALSE(events(proxy, "pac").empty()) << "the PAC script was never fetched";
  EXPECT_FALSE(events(proxy, "connect").empty()) << "the PAC's proxy was not used";
}

// Wine has no Negotiate back end and no NTLM one without Samba's ntlm_auth, so the sign-in
// itself cannot succeed here: what is shown is what the client sends and how it ends.
TEST_F(SystemProxyTest, AProxyThatWantsASignInIsItsOwnFailureAndGetsNoPassword) {
  LoopbackProxy proxy({"--map", mapping(), "--sign-in"});
  UserProxySettings settings({proxy.address(), "<local>", ""});
  struct Case {
    const char* what;
    std::string url;
  };
  const Case cases[] = {
      {"a tunnel refused (https)", workspaceUrl("/api/agent/register")},
      {"a request refused (http through the proxy)", std::string("http://") + kWorkspaceHost + "/api/agent/register"},
  };
  for (const Case& c : cases) {
    auto outcome = post(c.url);
    EXPECT_EQ(outcome.kind(), "ProxyAuthenticationException") << c.what << ": " << outcome.message();
  }
  const auto refused = events(proxy, "refused");
  EXPECT_LE(refused.size(), 2u + 3u) << "the sign-in is bounded: two tunnels, three requests at most";
  for (const json& entry : refused) {
    for (const std::string scheme : entry["proxyAuthorization"]) {
      EXPECT_NE(scheme, "Basic") << "a password went to the proxy";
      EXPECT_TRUE(scheme == "Negotiate" || scheme == "NTLM") << scheme;
    }
  }
}

}  // namespace
