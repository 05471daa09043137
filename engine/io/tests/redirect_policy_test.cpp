#include <io/redirect_policy.h>

#include <gtest/gtest.h>

using engine::io::HopResponse;
using engine::io::HttpHeaders;
using engine::io::parseUrl;
using engine::io::PreparedRequest;
using engine::io::RedirectPolicy;
using engine::io::UnfollowedRedirect;

namespace {

// The tests rely on this list: content-type comes first, and there are three headers, of which two
// remain once authorization is dropped.
PreparedRequest post(const std::string& url) {
  return PreparedRequest{
      "POST", parseUrl(url),
      HttpHeaders{{"content-type", "application/json"}, {"authorization", "Bearer t"}, {"X-Trace", "1"}}, "{\"a\":1}"};
}

}  // namespace

TEST(RedirectPolicy, MethodAndBodyFollowTheStatusCode) {
  struct Case {
    int status;
    std::string method;
    std::string nextMethod;
    bool keepsBody;
  };
  const Case cases[] = {
      {301, "POST", "GET", false}, {302, "POST", "GET", false}, {303, "POST", "GET", false},
      {307, "POST", "POST", true}, {308, "POST", "POST", true}, {303, "PUT", "GET", false},
      {302, "PUT", "PUT", true},   {303, "HEAD", "HEAD", true},
  };
  for (const Case& c : cases) {
    // A new policy per case: the eight redirects here would run into the limit of five on a shared
    // one.
    RedirectPolicy policy;
    PreparedRequest sent = post("http://h/a");
    sent.method = c.method;
    auto next = policy.next(sent, HopResponse{c.status, "/b"});
    ASSERT_TRUE(next) << c.status << " " << c.method;
    EXPECT_EQ(next->method, c.nextMethod) << c.status << " " << c.method;
    EXPECT_EQ(next->url.target, "/b");
    EXPECT_EQ(next->body.empty(), !c.keepsBody) << c.status << " " << c.method;
    // front() is valid even when content-type is gone, because the target has the same origin and
    // the other two headers stay.
    bool hasContentType = next->headers.front().first == "content-type";
    EXPECT_EQ(hasContentType, c.keepsBody) << "the body's headers go with the body";
  }
}

TEST(RedirectPolicy, OtherStatusesAndMissingLocationsAreTheResult) {
  RedirectPolicy policy;
  for (int status : {200, 204, 300, 304, 305, 400, 500}) {
    EXPECT_FALSE(policy.next(post("http://h/"), {status, "/x"}));
    EXPECT_EQ(policy.unfollowed(), UnfollowedRedirect::None) << status << " is no redirect left unfollowed";
  }
  EXPECT_FALSE(policy.next(post("http://h/"), {302, std::nullopt}));
  EXPECT_EQ(policy.unfollowed(), UnfollowedRedirect::UnusableLocation);
}

TEST(RedirectPolicy, AuthorizationNeverReachesAnotherOriginEvenWhenTheChainComesBack) {
  RedirectPolicy policy;
  // The chain runs h:1, h:1, h:2, h:1 with 3, 3, 2 and 2 headers. Each step starts from the
  // request before it, so a dropped header does not return.
  auto same = policy.next(post("http://h:1/a"), {307, "http://h:1/b"});
  ASSERT_TRUE(same);
  EXPECT_EQ(same->headers.size(), 3u);
  auto otherPort = policy.next(*same, {307, "http://h:2/c"});
  ASSERT_TRUE(otherPort);
  EXPECT_EQ(otherPort->headers, (HttpHeaders{{"content-type", "application/json"}, {"X-Trace", "1"}}));
  auto back = policy.next(*otherPort, {307, "http://h:1/d"});
  ASSERT_TRUE(back);
  EXPECT_EQ(back->headers.size(), 2u);

  // A change of scheme or of host alone is another origin too, even with the same port.
  for (const char* other : {"https://h:1/", "http://g:1/"}) {
    RedirectPolicy fresh;
    auto next = fresh.next(post("http://h:1/a"), {307, other});
    ASSERT_TRUE(next);
    EXPECT_EQ(next->headers.size(), 2u) << other;
  }
}

TEST(RedirectPolicy, RefusesDowngradesUnusableLocationsAndASixthRedirect) {
  struct Case {
    const char* from;
    const char* location;
    UnfollowedRedirect why;
  };
  for (const Case& c : {Case{"https://h/a", "http://h/b", UnfollowedRedirect::Downgrade},
                        Case{"https://h/a", "HTTP://h/b", UnfollowedRedirect::Downgrade},
                        Case{"http://h/a", "ftp://h/b", UnfollowedRedirect::UnusableLocation},
                        Case{"http://h/a", "http://h/%zz", UnfollowedRedirect::UnusableLocation},
                        Case{"http://h/a", "http://user@h/b", UnfollowedRedirect::UnusableLocation}}) {
    RedirectPolicy policy;
    EXPECT_FALSE(policy.next(post(c.from), {302, c.location})) << c.location;
    EXPECT_EQ(policy.unfollowed(), c.why) << c.location;
  }
  RedirectPolicy policy;
  EXPECT_TRUE(policy.next(post("http://h/a"), {302, "https://h/b"})) << "an upgrade is fine";
  EXPECT_EQ(policy.unfollowed(), UnfollowedRedirect::None);

  RedirectPolicy chain;
  PreparedRequest current = post("http://h/0");
  for (int i = 1; i <= RedirectPolicy::kMaxRedirects; ++i) {
    auto next = chain.next(current, {307, std::string("/").append(std::to_string(i))});
    ASSERT_TRUE(next) << i;
    current = *next;
  }
  EXPECT_FALSE(chain.next(current, {307, "/6"}));
  EXPECT_EQ(chain.followed(), 5);
  EXPECT_EQ(chain.unfollowed(), UnfollowedRedirect::TooMany);
}
