// The HTTP client against a real server on loopback (testing/loopback_http_server.cpp), which
// records each request as it arrived on the wire.
#include <headless/headless_loop.h>
#include <io/http_client.h>
#include <io/http_failure.h>
#include <io/testing/loopback_server.h>
#include <io/testing/run_to_end.h>
#include <runtime/with_timeout.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

using namespace std::chrono_literals;
using engine::headless::HeadlessLoop;
using engine::io::HttpRequest;
using engine::io::HttpResponse;
using engine::io::sendHttpRequest;
using engine::io::testing::LoopbackServer;
using engine::io::testing::runToEnd;
using nlohmann::json;

namespace {

// The tests send requests from a headless loop to one loopback server shared by the whole suite,
// and judge them both by the returned outcome and by what the server logged. send() drives the
// loop until the exchange ends; newEntries() then picks the log entries of one kind from skip_
// onwards. The log grows across tests, so skip_ has to be set before a request goes out. Tests
// that make several exchanges move it forward themselves when they count entries for each one.
class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new LoopbackServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  // Each test looks only at what it caused: the log entries after this point.
  void SetUp() override { skip_ = server_->log().size(); }

  // log() is taken into a local copy, so entries that the server adds meanwhile do not disturb the
  // loop. With nothing logged since skip_ the result is empty.
  std::vector<json> newEntries(const std::string& event) const {
    std::vector<json> out;
    auto log = server_->log();
    for (std::size_t i = skip_; i < log.size(); ++i) {
      if (log[i]["event"] == event) out.push_back(log[i]);
    }
    return out;
  }
  // The outcome holds a value or an error. An empty kind() stands for success, so the tests assert
  // that before they read value.
  engine::io::testing::TaskOutcome<HttpResponse> send(HttpRequest request) {
    return runToEnd(h_, sendHttpRequest(std::move(request)));
  }

  static LoopbackServer* server_;
  HeadlessLoop h_;
  std::size_t skip_ = 0;
};
LoopbackServer* HttpClientTest::server_ = nullptr;

std::string lower(std::string s) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char above 0x7F can be.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The header names that the client itself adds, which may sit anywhere among ours.
bool clientOwned(const std::string& name) {
  std::string n = lower(name);
  return n == "host" || n == "content-length" || n == "connection";
}

std::string headerValue(const json& request, const std::string& name) {
  std::string head = request["head"];
  // The leading line break ties the name to the start of a header line: "type" becomes
  // "\r\ntype:", which does not match inside "Content-Type:".
  std::string key = "\r\n" + lower(name) + ":";
  // Lowercasing keeps the length, so an offset found in the lowered copy is valid in head too, and
  // the value is cut from head with its case intact ("Bearer t0k").
  std::size_t at = lower(head).find(key);
  // A marker instead of an empty string keeps a missing header apart from one sent with an empty
  // value.
  if (at == std::string::npos) return "(absent)";
  std::size_t start = head.find_first_not_of(' ', at + key.size());
  return head.substr(start, head.find("\r\n", start) - start);
}

}  // namespace

TEST_F(HttpClientTest, RequestArrivesAsSentAndTheConnectionIsClosedAfterwards) {
  // The escaped bytes are three characters of 2, 3 and 3 bytes, so a content-length counted in
  // characters would fall 5 short of body.size().
  const std::string body = "{\"deviceId\":\"windows-desk-42\",\"note\":\"\xC3\xA9\xE2\x80\xA6\xE2\x80\x99\"}";
  auto outcome = send({"POST",
                       server_->url("/api/agent/register?x=1&y=%C3%A9"),
                       {{"content-type", "application/json"}, {"authorization", "Bearer t0k"}, {"X-Mixed-Case", "v"}},
                       body});
  ASSERT_EQ(outcome.kind(), "") << outcome.message();
  EXPECT_EQ(outcome.value->status, 200);

  auto requests = newEntries("request");
  ASSERT_EQ(requests.size(), 1u);
  const json& r = requests[0];
  EXPECT_EQ(r["method"], "POST");
  EXPECT_EQ(r["target"], "/api/agent/register?x=1&y=%C3%A9");
  std::vector<std::string> ours;
  for (const std::string name : r["headerNames"]) {
    if (!clientOwned(name)) ours.push_back(name);
  }
  // Comparing whole vectors checks the order and the spelling of the names as well as their
  // presence.
  EXPECT_EQ(ours, (std::vector<std::string>{"content-type", "authorization", "X-Mixed-Case"})) << r["head"];
  EXPECT_EQ(headerValue(r, "content-type"), "application/json");
  EXPECT_EQ(headerValue(r, "authorization"), "Bearer t0k");
  EXPECT_EQ(headerValue(r, "content-length"), std::to_string(body.size()));
  // Neither header may appear: the body goes with a declared length, not chunked, and the client
  // does not ask for a 100 Continue first.
  EXPECT_EQ(headerValue(r, "transfer-encoding"), "(absent)");
  EXPECT_EQ(headerValue(r, "expect"), "(absent)");
  EXPECT_EQ(r["body"], body);

  // The close may be logged only after the response has been delivered, hence the wait. The search
  // starts at skip_, or the close of an earlier test's connection would satisfy it.
  EXPECT_TRUE(server_->waitForLog(
      [&](const std::vector<json>& log) {
        return std::any_of(log.begin() + static_cast<std::ptrdiff_t>(skip_), log.end(),
                           [](const json& e) { return e["event"] == "closed" && e["by"] == "client"; });
      },
      10s))
      << "the client must close its connection when the exchange ends";
}

TEST_F(HttpClientTest, AnyStatusIsAResultNotAFailure) {
  // 350 and 399 are in the 3xx range but are not redirects to follow, so they come back like any
  // other status.
  for (int status : {200, 204, 350, 399, 400, 404, 500, 503}) {
    auto outcome = send({"POST", server_->url("/status/" + std::to_string(status)), {}, "x"});
    ASSERT_EQ(outcome.kind(), "") << status << " " << outcome.message();
    EXPECT_EQ(outcome.value->status, status);
  }
}

TEST_F(HttpClientTest, SameOrigin307IsFollowedFiveTimesWithMethodAndBody) {
  // The path counts down: /redirect/5 leads through 4, 3, 2 and 1 to /redirect/0, which answers
  // 200. Five redirects therefore make six requests.
  auto followed = send({"POST", server_->url("/redirect/5?code=307"), {{"authorization", "Bearer a"}}, "payload"});
  ASSERT_EQ(followed.kind(), "") << followed.message();
  EXPECT_EQ(followed.value->status, 200);
  EXPECT_EQ(followed.value->redirects, 5);
  EXPECT_EQ(followed.value->unfollowed, engine::io::UnfollowedRedirect::None);
  auto requests = newEntries("request");
  ASSERT_EQ(requests.size(), 6u);
  for (const json& r : requests) {
    EXPECT_EQ(r["method"], "POST");
    EXPECT_EQ(r["body"], "payload");
    EXPECT_EQ(headerValue(r, "authorization"), "Bearer a") << "same origin keeps the header";
  }
  EXPECT_EQ(requests.back()["target"], "/redirect/0?code=307");

  skip_ = server_->log().size();
  // Here the requests go to /redirect/6 down to /redirect/1. The answer of the last is the sixth
  // 307, which is returned instead of followed.
  auto tooMany = send({"POST", server_->url("/redirect/6?code=307"), {}, "payload"});
  ASSERT_EQ(tooMany.kind(), "") << tooMany.message();
  EXPECT_EQ(tooMany.value->status, 307) << "the sixth redirect is the result";
  EXPECT_EQ(tooMany.value->unfollowed, engine::io::UnfollowedRedirect::TooMany);
  EXPECT_EQ(newEntries("request").size(), 6u) << "the original request and five redirects, no more";
}

TEST_F(HttpClientTest, RedirectToAnotherOriginDoesNotCarryAuthorization) {
  const std::string elsewhere = server_->otherOriginUrl("/landed");
  auto outcome = send({"POST",
                       server_->url("/redirect-to?code=307&url=" + elsewhere),
                       {{"content-type", "text/plain"}, {"authorization", "Bearer secret"}},
                       "body"});
  ASSERT_EQ(outcome.kind(), "") << outcome.message();
  EXPECT_EQ(outcome.value->status, 200);
  auto requests = newEntries("request");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["port"], server_->httpPort());
  EXPECT_EQ(headerValue(requests[0], "authorization"), "Bearer secret");
  EXPECT_EQ(requests[1]["port"], server_->otherPort());
  EXPECT_EQ(requests[1]["target"], "/landed");
  // Only the credential is dropped. A 307 keeps method and body, so content-type, which describes
  // the body, has to arrive with it.
  EXPECT_EQ(headerValue(requests[1], "authorization"), "(absent)");
  EXPECT_EQ(headerValue(requests[1], "content-type"), "text/plain");
  EXPECT_EQ(requests[1]["body"], "body");
}

// A redirect that ends the exchange says why, so that a caller does not take its 3xx for an
// answer; the same on both transports, since the policy is ours on both.
TEST_F(HttpClientTest, ARedirectLeftUnfollowedSaysWhy) {
  using engine::io::UnfollowedRedirect;
  struct Case {
    const char* name;
    std::string target;
    int status;
    UnfollowedRedirect why;
  };
  // The query is percent-decoded by the server, so %25zz becomes %zz in the Location, which is no
  // valid escape. The 300 case shows that None does not rule out a 3xx status: it means that no
  // redirect was given up.
  const std::vector<Case> cases{
      {"a Location that cannot be parsed", "/redirect-to?code=302&url=http://h/%25zz", 302,
       UnfollowedRedirect::UnusableLocation},
      {"a Location of another scheme", "/redirect-to?code=301&url=ftp://h/", 301, UnfollowedRedirect::UnusableLocation},
      {"six 302s in a row", "/redirect/6", 302, UnfollowedRedirect::TooMany},
      {"a 300 is no redirect to follow", "/status/300", 300, UnfollowedRedirect::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto outcome = send({"POST", server_->url(c.target), {}, "x"});
    ASSERT_EQ(outcome.kind(), "") << outcome.message();
    EXPECT_EQ(outcome.value->status, c.status);
    EXPECT_EQ(outcome.value->unfollowed, c.why);
  }
}

TEST_F(HttpClientTest, SeeOtherTurnsAPostIntoAGetWithoutBody) {
  // The Location is only a path, so it also has to be resolved against the URL of the request.
  auto outcome =
      send({"POST", server_->url("/redirect-to?code=303&url=/after"), {{"content-type", "text/plain"}}, "b"});
  ASSERT_EQ(outcome.kind(), "") << outcome.message();
  auto requests = newEntries("request");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1]["method"], "GET");
  EXPECT_EQ(requests[1]["target"], "/after");
  EXPECT_EQ(requests[1]["body"], "");
  EXPECT_EQ(headerValue(requests[1], "content-type"), "(absent)");
}

TEST_F(HttpClientTest, FailuresHaveTheirKinds) {
  struct Case {
    const char* what;
    HttpRequest request;
    std::string kind;
  };
  // The ArgumentError cases are refused before anything is sent. The case with nothing listening
  // relies on port 1 of the loopback address being unused.
  const Case cases[] = {
      {"self-signed certificate", {"GET", server_->httpsUrl("/"), {}, ""}, "CertificateAuthorityException"},
      {"an answer that is not HTTP", {"GET", server_->garbageUrl("/"), {}, ""}, "HttpException"},
      {"nothing listening", {"GET", "http://127.0.0.1:1/", {}, ""}, "SocketException"},
      {"unsupported scheme", {"GET", "ftp://127.0.0.1/", {}, ""}, "ArgumentError"},
      {"not a URL", {"GET", "127.0.0.1/path", {}, ""}, "ArgumentError"},
      {"line break in a value", {"GET", server_->url("/"), {{"x", "a\r\nInjected: 1"}}, ""}, "ArgumentError"},
      {"client-owned header", {"POST", server_->url("/"), {{"Content-Length", "3"}}, "abc"}, "ArgumentError"},
      {"a header value that is not UTF-8", {"GET", server_->url("/"), {{"x", "caf\xE9"}}, ""}, "ArgumentError"},
  };
  for (const Case& c : cases) {
    auto outcome = send(c.request);
    // EXPECT, not ASSERT, so that one wrong kind does not hide the cases after it.
    EXPECT_EQ(outcome.kind(), c.kind) << c.what << ": " << outcome.message();
  }
  EXPECT_EQ(newEntries("request").size(), 0u) << "refused requests never reach the server";
}

TEST_F(HttpClientTest, ATimeLimitEndsTheWaitButTheExchangeRunsToItsEndAndCloses) {
  engine::TaskScope scope;
  // The task is only started, not run to its end, so that the test can move the clock while it is
  // pending. The server's delay is 1500 ms of real time, the limit 1 s of virtual time.
  auto outcome = engine::io::testing::startTask(
      scope, engine::withTimeout(1s, sendHttpRequest({"POST", server_->url("/delay/1500"), {}, "late"})));
  // The request must have arrived before the clock moves; otherwise the limit could pass with no
  // exchange under way on the server.
  ASSERT_TRUE(server_->waitForLog([&](const std::vector<json>&) { return !newEntries("request").empty(); }, 10s));
  h_.embedder.advance(1s);  // virtual time: the limit passes while the server still sleeps
  ASSERT_TRUE(outcome->done);
  EXPECT_EQ(outcome->kind(), "TimeoutException");
  EXPECT_TRUE(newEntries("closed").empty()) << "the waiter gave up before the server answered";

  // The exchange goes on in the background: the answer is read and the connection closed.
  ASSERT_TRUE(server_->waitForLog([&](const std::vector<json>&) { return !newEntries("closed").empty(); }, 10s));
  EXPECT_EQ(newEntries("closed")[0]["by"], "client");
  // Running the loop is what lets it take in the finished background work; pending() falls to 0
  // only once nothing is left over from the abandoned exchange.
  EXPECT_TRUE(h_.embedder.runUntil([&] { return h_.loop.background().pending() == 0; }, 10s))
      << "the late result is delivered to the loop and dropped";
}

TEST_F(HttpClientTest, ARawLocationIsFollowedToTheSameTargetOnBothPlatforms) {
  struct Case {
    const char* what;
    std::string location;  // percent-encoded here, raw bytes in the header
    std::string target;
  };
  // In the second case byte 0x80 is a control code in Latin-1 but a printable character in
  // Windows-1252, so a detour through either code page could change the target. In the third the
  // lone byte E9 must stay one byte and not become C3 A9.
  const Case cases[] = {
      {"UTF-8 with a byte that Latin-1 and Windows-1252 share", "/caf%C3%A9", "/caf%C3%A9"},
      {"UTF-8 with bytes where Windows-1252 differs", "/%E2%80%A6%E2%80%99", "/%E2%80%A6%E2%80%99"},
      {"a Latin-1 byte, not UTF-8", "/caf%E9", "/caf%E9"},
  };
  for (const Case& c : cases) {
    skip_ = server_->log().size();
    auto outcome = send({"GET", server_->url("/redirect-to?code=302&url=" + c.location), {}, ""});
    ASSERT_EQ(outcome.kind(), "") << c.what << ": " << outcome.message();
    EXPECT_EQ(outcome.value->redirects, 1) << c.what;
    auto requests = newEntries("request");
    ASSERT_EQ(requests.size(), 2u) << c.what;
    EXPECT_EQ(requests[1]["target"], c.target) << c.what;
  }
}

TEST_F(HttpClientTest, EveryExchangeEndsWithinItsLimitsWhateverTheServerDoes) {
  // Short limits, so that the test takes seconds; the defaults are the same mechanism.
  engine::io::HttpLimits limits;
  limits.resolve = limits.connect = limits.send = limits.receive = 1s;
  // The four step limits add up to 4 s, so the total is a bound of its own. It matters for the
  // trickling servers, where each single wait can stay short while the exchange goes on.
  limits.total = 3s;
  struct Case {
    const char* what;
    std::string url;
  };
  const Case cases[] = {
      {"a server that never answers", server_->silentUrl("/")},
      {"a head that comes a byte at a time", server_->trickleUrl("/head")},
      {"a body that comes a byte at a time", server_->trickleUrl("/body")},
  };
  for (const Case& c : cases) {
    // Past the limit below, the exchange would be holding its thread and connection for ever.
    auto started = std::chrono::steady_clock::now();
    // The 30 s only guard the test against a hang. They are far above the 3 s total, so an outcome
    // that is not done means that the limits did not work.
    auto outcome = runToEnd(h_, sendHttpRequest({"POST", c.url, {}, "x"}, limits), 30s);
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    ASSERT_TRUE(outcome.done) << c.what << ": the exchange outlived its limits";
    // This has to stop the test, since rethrowing a null exception_ptr below is undefined.
    ASSERT_TRUE(outcome.error) << c.what << ": succeeded";
    EXPECT_EQ(outcome.kind(), "TimeoutException") << c.what << " (" << took.count() << " ms): " << outcome.message();
    // kind() gives only a name; rethrowing checks the type, which must also be caught as
    // HttpConnectionFailure.
    try {
      std::rethrow_exception(outcome.error);
    } catch (const engine::io::HttpConnectionFailure&) {
      // A caller that handles connection failures handles these too.
    } catch (...) {
      ADD_FAILURE() << c.what << ": not an HttpConnectionFailure";
    }
  }
}
