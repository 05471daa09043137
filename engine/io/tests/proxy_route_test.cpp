// The user's proxy settings read as the Internet settings write them: which proxy a manual
// setting names for a scheme, which hosts its bypass list sends directly, what a PAC answer's
// list becomes, and what the worker's script is handed.
#include <io/proxy_route.h>

#include <gtest/gtest.h>

using engine::io::bypassesProxy;
using engine::io::isLoopbackHost;
using engine::io::manualProxyFor;
using engine::io::parseUrl;
using engine::io::proxyEnvironment;
using engine::io::ProxyRoute;
using engine::io::routeFromProxyList;

TEST(ProxyRoute, AManualSettingNamesOneProxyForAllSchemesOrOnePerScheme) {
  struct Case {
    const char* setting;
    const char* scheme;
    std::optional<std::string> proxy;
  };
  const Case cases[] = {
      {"proxy.corp:8080", "https", "proxy.corp:8080"},
      {"http://proxy.corp:8080/", "http", "proxy.corp:8080"},
      {"http=web.corp:80;https=secure.corp:443;ftp=ftp.corp:21", "https", "secure.corp:443"},
      {"http=web.corp:80;https=secure.corp:443", "http", "web.corp:80"},
      {"HTTPS=secure.corp:443", "https", "secure.corp:443"},
      {"ftp=ftp.corp:21;socks=socks.corp:1080", "https", std::nullopt},
      {"", "https", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(manualProxyFor(c.setting, c.scheme), c.proxy) << c.setting << " " << c.scheme;
}

TEST(ProxyRoute, TheBypassListSendsItsHostsDirectly) {
  struct Case {
    const char* list;
    const char* url;
    bool direct;
  };
  const Case cases[] = {
      {"<local>", "https://intranet/", true},
      {"<local>", "https://workspace.tarvik.test/", false},
      {"*.corp.example;10.*", "https://files.corp.example/", true},
      {"*.corp.example;10.*", "https://corp.example.evil.test/", false},
      {"*.corp.example;10.*", "http://10.1.2.3:8080/", true},
      {"WORKSPACE.Tarvik.TEST", "https://workspace.tarvik.test/", true},
      {"https://workspace.tarvik.test", "http://workspace.tarvik.test/", false},
      {"https://workspace.tarvik.test", "https://workspace.tarvik.test/", true},
      {"workspace.tarvik.test:8443", "https://workspace.tarvik.test/", false},
      {"workspace.tarvik.test:8443", "https://workspace.tarvik.test:8443/", true},
      {"  *.a.test ,  *.b.test ", "https://x.b.test/", true},
      {"", "https://intranet/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(bypassesProxy(c.list, parseUrl(c.url)), c.direct) << c.list << " " << c.url;
}

TEST(ProxyRoute, APacListGivesTheProxiesInOrderWithDirectWhereItSaysSo) {
  struct Case {
    const char* list;
    std::vector<std::string> hops;
  };
  const Case cases[] = {
      {"proxy1.corp:8080;proxy2.corp:8080", {"proxy1.corp:8080", "proxy2.corp:8080"}},
      {"PROXY proxy1.corp:8080; DIRECT", {"proxy1.corp:8080", ""}},
      {"SOCKS socks.corp:1080; PROXY p.corp:3128", {"p.corp:3128"}},
      {"DIRECT", {""}},
      {"", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(routeFromProxyList(c.list).hops, c.hops) << c.list;
  EXPECT_TRUE(routeFromProxyList("DIRECT").direct());
  EXPECT_FALSE(routeFromProxyList("PROXY p:1; DIRECT").direct());
}

TEST(ProxyRoute, LoopbackHostsAreKnownAsSuch) {
  for (const char* host : {"localhost", "LocalHost", "127.0.0.1", "127.255.3.4", "::1"}) {
    EXPECT_TRUE(isLoopbackHost(host)) << host;
  }
  for (const char* host : {"127.0.0.1.evil.test", "128.0.0.1", "127.0.0", "127.0.0.256", "localhost.test", "::2"}) {
    EXPECT_FALSE(isLoopbackHost(host)) << host;
  }
}

TEST(ProxyRoute, TheScriptIsHandedTheFirstProxyForItsSchemeAndNothingForADirectRoute) {
  const ProxyRoute route{{"proxy.corp:8080", "backup.corp:8080"}};
  using Variables = std::map<std::string, std::string>;
  EXPECT_EQ(proxyEnvironment(route, parseUrl("https://workspace.tarvik.test/api")),
            (Variables{{"HTTPS_PROXY", "http://proxy.corp:8080"}, {"NO_PROXY", "localhost,127.0.0.1,::1"}}));
  EXPECT_EQ(proxyEnvironment(route, parseUrl("http://workspace.tarvik.test/api")),
            (Variables{{"HTTP_PROXY", "http://proxy.corp:8080"}, {"NO_PROXY", "localhost,127.0.0.1,::1"}}));
  EXPECT_TRUE(proxyEnvironment(ProxyRoute::directly(), parseUrl("https://workspace.tarvik.test/")).empty());
  EXPECT_TRUE(proxyEnvironment(ProxyRoute{{"", "p:1"}}, parseUrl("https://workspace.tarvik.test/")).empty());
}
