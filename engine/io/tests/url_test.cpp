#include <io/http_failure.h>
#include <io/url.h>

#include <gtest/gtest.h>

using engine::io::parseUrl;
using engine::io::resolveUrl;
using engine::io::Url;

TEST(Url, ParsesWhatTheClientSends) {
  struct Case {
    std::string text;
    Url expected;
  };
  // Scheme and host are lowercased, a missing or empty port becomes 443 or 80, and the fragment is
  // cut off. Dot segments are resolved, but an escaped %2e stays as written.
  const Case cases[] = {
      {"https://Example.COM", {"https", "example.com", 443, "/"}},
      {"HTTP://host:8080/a/b?x=1&y=2", {"http", "host", 8080, "/a/b?x=1&y=2"}},
      {"http://127.0.0.1:5/path#fragment/api", {"http", "127.0.0.1", 5, "/path"}},
      {"http://[::1]:81/", {"http", "::1", 81, "/"}},
      {"http://h//api/agent/register", {"http", "h", 80, "//api/agent/register"}},
      {"http://h/x?q=1/api/agent/register", {"http", "h", 80, "/x?q=1/api/agent/register"}},
      {"http://h/a b/\xC3\xA9?q=\"x\"", {"http", "h", 80, "/a%20b/%C3%A9?q=%22x%22"}},
      {"http://h/a/./b/../c/%2e", {"http", "h", 80, "/a/c/%2e"}},
      {"http://h:/p", {"http", "h", 80, "/p"}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseUrl(c.text), c.expected) << c.text;
}

TEST(Url, RefusesWhatCannotBeUsed) {
  for (const char* text :
       {"", "example.com/path", "ftp://host/", "https://", "http://user:pw@host/", "http://host:99999/",
        "http://host:12a/", "http://ho st/", "http://host/%zz", "http://host/%4", "http://[::1/"}) {
    try {
      parseUrl(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const engine::io::HttpArgumentFailure& failure) {
      EXPECT_EQ(failure.kindName(), "ArgumentError");
    }
  }
}

// The resolution examples of RFC 3986, section 5.4, that an http Location can take.
TEST(Url, ResolvesLocationsAgainstTheRequestUrl) {
  const Url base = parseUrl("http://a/b/c/d;p?q");
  struct Case {
    std::string reference;
    std::string expected;
  };
  // A relative path replaces the last segment, "d;p". "../../../g" climbs one level more than
  // /b/c/ has and stops at the root.
  const Case cases[] = {
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g/"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q"},
      {"", "http://a/b/c/d;p?q"},
      {"..", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../../../g", "http://a/g"},
      {"https://b:8443/x", "https://b:8443/x"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolveUrl(base, c.reference).toString(), c.expected) << c.reference;
  EXPECT_THROW(resolveUrl(base, "mailto:x@y"), engine::io::HttpArgumentFailure);
}

// Only literal names of this machine count: the registration sends its token in the clear to
// nothing else, and a name that a resolver maps to 127.0.0.1 today may map elsewhere tomorrow.
TEST(Url, LoopbackIsThisMachineByItsLiteralName) {
  for (const char* text : {"http://localhost/", "http://LOCALHOST:8/", "http://127.0.0.1/", "http://127.255.3.4/",
                           "http://[::1]/", "http://[0:0:0:0:0:0:0:1]/", "http://[0::1]/", "http://[::0:1]/"}) {
    EXPECT_TRUE(parseUrl(text).loopback()) << text;
  }
  for (const char* text :
       {"http://workspace.tarvik.example/", "http://127.0.0.1.example/", "http://localhost.example/",
        "http://128.0.0.1/", "http://10.0.0.1/", "http://127.0.0/", "http://127.0.0.1.1/", "http://0127.0.0.1/",
        "http://127.0.0.256/", "http://2130706433/", "http://[::2]/", "http://[1::1]/", "http://[::]/",
        "http://[::1::]/", "http://[::ffff:127.0.0.1]/", "http://[0:0:0:0:0:0:0:0:1]/"}) {
    EXPECT_FALSE(parseUrl(text).loopback()) << text;
  }
}
