/*
 * Reads proxy settings written as text and turns them into proxies, a bypass answer or a route.
 * The manual setting, the bypass list and the PAC answer all pass through entries(), and each
 * proxy taken from them is reduced by withoutScheme(). Nothing is kept between calls; an empty
 * list gives no proxy, no bypass and a direct route.
 */
#include <io/proxy_route.h>

#include <algorithm>
#include <cctype>

namespace engine::io {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool isSeparator(char c) { return c == ';' || c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The views point into `list` and are good only while its characters live. Runs of separators
// leave no empty entries: "a; ,b" gives "a" and "b".
std::vector<std::string_view> entries(std::string_view list) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < list.size()) {
    while (at < list.size() && isSeparator(list[at])) ++at;
    std::size_t end = at;
    while (end < list.size() && !isSeparator(list[end])) ++end;
    if (end > at) out.push_back(list.substr(at, end - at));
    at = end;
  }
  return out;
}

std::string withoutScheme(std::string_view proxy) {
  if (std::size_t at = proxy.find("://"); at != std::string_view::npos) proxy.remove_prefix(at + 3);
  while (!proxy.empty() && proxy.back() == '/') proxy.remove_suffix(1);
  return std::string(proxy);
}

// "*" matches any run of characters, everything else itself, case already folded.
bool matchesPattern(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // On a mismatch the latest star takes one more character and matching resumes behind it.
      // With "a*c" and "abcc", the star first grows over "b", then over the first "c", so that the
      // last "c" ends both.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool bypassEntryMatches(std::string entry, const Url& url) {
  entry = lower(entry);
  if (entry == "<local>") return url.host.find('.') == std::string::npos && url.host.find(':') == std::string::npos;
  if (std::size_t at = entry.find("://"); at != std::string::npos) {
    if (entry.substr(0, at) != url.scheme) return false;
    entry.erase(0, at + 3);
  }
  std::string host = url.host;
  // A port behind the pattern ("host:8080", "[::1]:80") must be the URL's.
  std::size_t colon = entry.rfind(':');
  const bool bracketed = !entry.empty() && entry.front() == '[';
  // In brackets, only a colon behind the "]" starts a port; without them, only a single colon
  // does. So "[::1]:80" and "host:8080" have ports, while "[::1]" and "::1" stay whole.
  if (colon != std::string::npos && (bracketed ? entry.find(']') < colon : entry.find(':') == colon)) {
    if (entry.substr(colon + 1) != std::to_string(url.port)) return false;
    entry.erase(colon);
  }
  if (bracketed && entry.size() >= 2 && entry.back() == ']') entry = entry.substr(1, entry.size() - 2);
  return matchesPattern(entry, host);
}

}  // namespace

std::optional<std::string> ProxyRoute::firstProxy() const {
  if (hops.empty() || hops.front().empty()) return std::nullopt;
  return hops.front();
}

std::optional<std::string> manualProxyFor(std::string_view setting, std::string_view scheme) {
  std::optional<std::string> anyScheme;
  for (std::string_view entry : entries(setting)) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      if (!anyScheme) anyScheme = withoutScheme(entry);
      continue;
    }
    // An entry for the scheme wins wherever it stands: "p:1;https=b:443" gives "b:443" for https
    // and "p:1" for http. An entry with nothing after "=" is passed over.
    if (lower(entry.substr(0, equals)) == lower(scheme) && equals + 1 < entry.size()) {
      return withoutScheme(entry.substr(equals + 1));
    }
  }
  return anyScheme;
}

bool bypassesProxy(std::string_view bypassList, const Url& url) {
  const std::vector<std::string_view> listed = entries(bypassList);
  return std::any_of(listed.begin(), listed.end(),
                     [&](std::string_view entry) { return bypassEntryMatches(std::string(entry), url); });
}

ProxyRoute routeFromProxyList(std::string_view list) {
  ProxyRoute route;
  const std::vector<std::string_view> parts = entries(list);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string word = lower(parts[i]);
    if (word == "direct") {
      route.hops.emplace_back();
    } else if (word == "proxy" || word == "http" || word == "https") {
      continue;  // the keyword of "PROXY host:port"; its proxy is the next entry
    } else if (word.starts_with("socks")) {
      ++i;  // an HTTP client cannot use a SOCKS proxy: that entry is passed over
    } else {
      route.hops.push_back(withoutScheme(parts[i]));
    }
  }
  // A list that is empty or names only SOCKS proxies ends here. The explicit direct hop makes the
  // route equal to ProxyRoute::directly(), which an empty `hops` would not be.
  if (route.hops.empty()) route.hops.emplace_back();
  return route;
}

std::map<std::string, std::string> proxyEnvironment(const ProxyRoute& route, const Url& url) {
  const std::optional<std::string> proxy = route.firstProxy();
  // Only the front hop counts: a route that starts directly sets no variables, even if proxies
  // follow.
  if (!proxy) return {};
  return {{url.secure() ? "HTTPS_PROXY" : "HTTP_PROXY", "http://" + *proxy}, {"NO_PROXY", "localhost,127.0.0.1,::1"}};
}

}  // namespace engine::io
