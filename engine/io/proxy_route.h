// ProxyRoute: where the requests to one URL go, as the current user's settings say: directly, or
// through proxies tried in order (a PAC script may list several, and the next one is tried when
// one cannot be reached). The registration finds it in the user's settings for every hop
// (system_proxy.h); the worker's script is handed the same one (proxyEnvironment).
//
// This file holds the parts that do not need the system: reading a proxy list or a bypass list
// as the user's Internet settings write them, and the loopback rule. Loopback targets never go
// through a proxy: a proxy cannot reach this machine's own services, and the test workspace and
// any local service would be sent away.
#pragma once

#include <io/url.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::io {

struct ProxyRoute {
  // "host:port" of each proxy in the order to try them; an empty entry means a direct
  // connection at that place. No entry at all is the same as one direct entry.
  std::vector<std::string> hops;

  static ProxyRoute directly() { return {{""}}; }
  bool direct() const { return hops.empty() || (hops.size() == 1 && hops[0].empty()); }
  // The first proxy of the route, or nothing when it starts directly.
  std::optional<std::string> firstProxy() const;
  friend bool operator==(const ProxyRoute&, const ProxyRoute&) = default;
};

// The proxy that a manual setting names for a scheme. The setting is either one proxy for
// every scheme ("proxy:8080") or a list per scheme ("http=a:80;https=b:443;ftp=c:21"), the way
// the Internet settings write it. A proxy written with "http://" in front loses it. Nothing when
// the list has no entry for the scheme.
std::optional<std::string> manualProxyFor(std::string_view setting, std::string_view scheme);

// Whether a manual bypass list sends the URL directly. Entries are separated by ";" (or blanks
// and commas); each is a host pattern with "*" for any run of characters, optionally with a
// scheme in front and a port behind; "<local>" matches any host name without a dot. Matching
// ignores case.
bool bypassesProxy(std::string_view bypassList, const Url& url);

// The route that a PAC answer, as the system hands it over, gives: proxies separated by ";" or
// blanks, "DIRECT" for a direct connection at that place; "PROXY " in front of an entry goes.
ProxyRoute routeFromProxyList(std::string_view list);

// The variables that hand the route for `url` to a program that reads the usual proxy
// variables (HTTPS_PROXY for an https URL, HTTP_PROXY for an http one), set to the first proxy
// as "http://host:port"; NO_PROXY lists the loopback names. Nothing for a direct route.
std::map<std::string, std::string> proxyEnvironment(const ProxyRoute& route, const Url& url);

}  // namespace engine::io
