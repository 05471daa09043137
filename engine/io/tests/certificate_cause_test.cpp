// A refused certificate names its cause, and a root that the user's store holds is trusted, on
// the real TLS stack against the loopback server's certificates. A program of its own: Wine's
// chain engine reads the root store once per process, so the test root must be in the store
// before the first TLS connection of the process.
#include <headless/headless_loop.h>
#include <io/http_client.h>
#include <io/testing/loopback_server.h>
#include <io/testing/run_to_end.h>
#include <io/testing/windows_user_settings.h>

#include <gtest/gtest.h>

using engine::headless::HeadlessLoop;
using engine::io::sendHttpRequest;
using engine::io::testing::LoopbackServer;
using engine::io::testing::runToEnd;

#ifdef _WIN32
using engine::io::testing::TrustedTestRoot;
#endif

TEST(CertificateCause, ARefusedCertificateNamesItsCauseAndAStoreRootIsTrusted) {
  LoopbackServer server;
  HeadlessLoop loop;
  struct Case {
    const char* what;
    std::string url;
    std::string kind;  // "" for a success
    bool needsTheTestRoot;
  };
  const Case cases[] = {
      {"self-signed", server.httpsUrl("/"), "CertificateAuthorityException", false},
      {"expired, from a trusted root", server.expiredUrl("/"), "CertificateValidityException", true},
      {"for another name, from a trusted root", server.wrongNameUrl("/"), "CertificateNameException", true},
      // No revocation server answers for the test root: the check fails open.
      {"sound, from a root in the user's store", server.trustedUrl("/"), "", true},
  };
#ifdef _WIN32
  TrustedTestRoot root(server.testRootPath());
  ASSERT_TRUE(root.added());
#endif
  for (const Case& c : cases) {
#ifndef _WIN32
    // curl trusts the system's bundle file, which a test has no business changing.
    if (c.needsTheTestRoot) continue;
#endif
    auto outcome = runToEnd(loop, sendHttpRequest({"POST", c.url, {{"authorization", "Bearer t"}}, "{}"}));
    EXPECT_EQ(outcome.kind(), c.kind) << c.what << ": " << outcome.message();
    if (c.kind.empty() && outcome.value) {
      EXPECT_EQ(outcome.value->status, 200) << c.what;
    }
  }
#ifdef _WIN32
  // Once the certificate is trusted, a redirect from https to http is a real exchange: the
  // client leaves it unfollowed, says why, and the http target never hears of the request.
  // Counted on the http port: the TLS ports log what reaches them too.
  auto httpRequests = [&] {
    std::size_t count = 0;
    for (const auto& request : server.requests()) count += request.value("port", 0) == server.httpPort();
    return count;
  };
  const std::size_t before = httpRequests();
  const std::string downgrade = server.trustedUrl("/redirect-to?code=302&url=" + server.url("/landed"));
  auto refused = runToEnd(loop, sendHttpRequest({"POST", downgrade, {{"authorization", "Bearer t"}}, "{}"}));
  ASSERT_EQ(refused.kind(), "") << refused.message();
  EXPECT_EQ(refused.value->status, 302);
  EXPECT_EQ(refused.value->unfollowed, engine::io::UnfollowedRedirect::Downgrade);
  EXPECT_EQ(httpRequests(), before);
#endif
}
