/*
 * Turns URL text into a checked, normalised Url and back into text. parseUrl separates scheme,
 * fragment, authority and target in that order, and a part that cannot be used ends in refuse(),
 * which throws. resolveUrl assembles an absolute URL from base and reference and hands it to
 * parseUrl, so a redirect meets the same rules as a first request. The loopback test reads the
 * host string alone and expects an IPv6 literal without brackets, which is how parseHost stores
 * it.
 */
#include <io/url.h>

#include <io/http_failure.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace engine::io {

namespace {

// Plain ASCII ranges, so the answer does not depend on the locale and bytes above 0x7F are never
// letters.
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Declared noreturn because callers go on as if the condition they tested were settled.
[[noreturn]] void refuse(const std::string& why, std::string_view text) {
  throw HttpArgumentFailure(why + ": " + std::string(text));
}

// Length of the scheme at the start of `text` ("http" in "http://..."), or 0 when there is none.
std::size_t schemeLength(std::string_view text) {
  if (text.empty() || !isAlpha(text[0])) return 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == ':') return i;
    if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return 0;
  }
  // No colon was found, so the text is a relative reference or plain text.
  return 0;
}

// Keeps what a path or query may hold and percent-encodes the rest (RFC 3986 pchar, plus "/"
// and "?"). An existing escape is kept as it is; a broken one cannot be repaired unambiguously.
std::string encodePathAndQuery(std::string_view raw, std::string_view whole) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '%') {
      // The length test comes first, so the two digits are read only when they exist: "%4" at the
      // end of the text is refused.
      if (i + 2 >= raw.size() || !isHex(raw[i + 1]) || !isHex(raw[i + 2])) {
        refuse("a \"%\" must start an escape of two hex digits", whole);
      }
      out.append(raw.substr(i, 3));
      i += 2;
    } else if (isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '/' || c == '?') {
      out.push_back(c);
    } else {
      // Plain char may be signed; without the cast a byte such as 0xC3 could give a negative
      // index. Here it becomes "%C3".
      auto byte = static_cast<unsigned char>(c);
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0F]);
    }
  }
  return out;
}

// RFC 3986 section 5.2.4.
std::string removeDotSegments(std::string_view path) {
  std::string input(path);
  std::string output;
  // Each pass shortens the input, so the loop ends. For "/a/b/../c" the output reaches "/a/b", the
  // ".." takes it back to "/a", and the result is "/a/c".
  while (!input.empty()) {
    if (input.starts_with("../")) {
      input.erase(0, 3);
    } else if (input.starts_with("./")) {
      input.erase(0, 2);
    } else if (input.starts_with("/./")) {
      // Two characters go, not three: the second slash must stay to begin the next segment.
      input.erase(0, 2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.starts_with("/../") || input == "/..") {
      // At the root there is no segment left to remove, so the output stays empty and ".." cannot
      // climb higher.
      input = input == "/.." ? "/" : input.substr(3);
      auto slash = output.rfind('/');
      output.erase(slash == std::string::npos ? 0 : slash);
    } else if (input == "." || input == "..") {
      input.clear();
    } else {
      // Searching from 1 skips a leading slash, so a segment moves together with the slash before
      // it and at least one character is always taken.
      std::size_t next = input.find('/', 1);
      if (next == std::string::npos) next = input.size();
      output.append(input, 0, next);
      input.erase(0, next);
    }
  }
  return output;
}

// Dot segments are removed from the path alone: "/a/../b?x=/../y" becomes "/b?x=/../y".
std::string normaliseTarget(std::string_view pathAndQuery, std::string_view whole) {
  std::string encoded = encodePathAndQuery(pathAndQuery, whole);
  std::size_t query = encoded.find('?');
  std::string path = removeDotSegments(encoded.substr(0, query));
  if (path.empty() || path[0] != '/') path.insert(path.begin(), '/');
  if (query != std::string::npos) path += encoded.substr(query);
  return path;
}

void parseHost(std::string_view host, Url& url, std::string_view whole) {
  if (host.empty()) refuse("the URL has no host", whole);
  if (host.front() == '[') {
    // The shortest literal accepted is "[::]", four characters with its brackets.
    if (host.back() != ']' || host.size() < 4) refuse("malformed IPv6 literal", whole);
    std::string_view literal = host.substr(1, host.size() - 2);
    for (char c : literal) {
      if (!isHex(c) && c != ':' && c != '.') refuse("malformed IPv6 literal", whole);
    }
    url.host = lower(literal);
    return;
  }
  for (char c : host) {
    // Percent-escapes in names are legal in RFC 3986 but no resolver takes them; refuse.
    if (!isUnreserved(c) && !isSubDelim(c)) refuse("the host name holds a character that cannot be used", whole);
  }
  // Stored in lower case, so that sameOrigin and operator== can compare hosts as plain strings.
  url.host = lower(host);
}

// Empty parts are kept, so "1..2" gives "1", "" and "2" and callers can reject the gap. The parts
// are views into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find(separator, at)) != std::string_view::npos; at = end + 1) {
    parts.push_back(text.substr(at, end - at));
  }
  parts.push_back(text.substr(at));
  return parts;
}

// Four decimal parts of 0 to 255, the first 127; no other spelling (fewer parts, octal or hex
// parts, leading zeros), which resolvers read in differing ways.
bool isLoopbackIpv4(std::string_view host) {
  const std::vector<std::string_view> parts = split(host, '.');
  if (parts.size() != 4) return false;
  for (std::string_view part : parts) {
    // At most three digits reach std::stoi, so it cannot throw below.
    if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), isDigit)) return false;
    if ((part.size() > 1 && part.front() == '0') || std::stoi(std::string(part)) > 255) return false;
  }
  return parts.front() == "127";
}

// The groups of an IPv6 address as written on one side of "::"; nothing when one is not 1 to 4
// hex digits.
std::optional<std::vector<unsigned>> ipv6Groups(std::string_view side) {
  std::vector<unsigned> groups;
  // An empty side is valid and has no groups, as before the gap in "::1".
  if (side.empty()) return groups;
  for (std::string_view group : split(side, ':')) {
    if (group.empty() || group.size() > 4 || !std::all_of(group.begin(), group.end(), isHex)) return std::nullopt;
    groups.push_back(static_cast<unsigned>(std::stoul(std::string(group), nullptr, 16)));
  }
  return groups;
}

// ::1 in any of its spellings: eight groups, or fewer around one "::", all zero but a last 1.
bool isLoopbackIpv6(std::string_view host) {
  const std::size_t gap = host.find("::");
  const bool compressed = gap != std::string_view::npos;
  auto head = ipv6Groups(compressed ? host.substr(0, gap) : host);
  // A second "::" leaves an empty group in the tail, which ipv6Groups rejects.
  auto tail = ipv6Groups(compressed ? host.substr(gap + 2) : std::string_view());
  if (!head || !tail) return false;
  std::vector<unsigned> groups = *head;
  if (compressed) {
    // The gap must stand for at least one group, so at most seven may be written out.
    if (groups.size() + tail->size() > 7) return false;
    // For "::1" the empty head grows to seven zeros and the tail adds the 1, making eight groups.
    groups.resize(8 - tail->size(), 0);
    groups.insert(groups.end(), tail->begin(), tail->end());
  }
  if (groups.size() != 8 || groups.back() != 1) return false;
  return std::all_of(groups.begin(), groups.end() - 1, [](unsigned group) { return group == 0; });
}

}  // namespace

bool isLoopbackHost(std::string_view host) {
  const std::string name = lower(host);
  if (name == "localhost") return true;
  // Neither a name nor an IPv4 address can hold a colon, so one decides for IPv6.
  return name.find(':') != std::string::npos ? isLoopbackIpv6(name) : isLoopbackIpv4(name);
}

bool Url::loopback() const { return isLoopbackHost(host); }

std::string Url::hostForUrl() const { return host.find(':') != std::string::npos ? "[" + host + "]" : host; }

std::string Url::toString() const {
  bool defaultPort = (scheme == "http" && port == 80) || (scheme == "https" && port == 443);
  std::string text = scheme + "://" + hostForUrl();
  if (!defaultPort) text.append(":").append(std::to_string(port));
  return text.append(target);
}

Url parseUrl(std::string_view text) {
  std::size_t colon = schemeLength(text);
  // "localhost:8080" looks like a scheme up to its colon, but ":80" is not "://", so it is
  // refused.
  if (colon == 0 || text.substr(colon, 3) != "://") refuse("not an absolute URL", text);
  Url url;
  url.scheme = lower(text.substr(0, colon));
  if (url.scheme != "http" && url.scheme != "https") refuse("only http and https URLs can be used", text);

  std::string_view rest = text.substr(colon + 3);
  // The fragment goes first, since it may itself hold "/", "?" or "@" and would mislead the
  // searches below.
  std::size_t fragment = rest.find('#');
  if (fragment != std::string_view::npos) rest = rest.substr(0, fragment);
  std::size_t authorityEnd = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, authorityEnd);
  std::string_view pathAndQuery = authorityEnd == std::string_view::npos ? "" : rest.substr(authorityEnd);

  if (authority.find('@') != std::string_view::npos) refuse("credentials in a URL are not sent", text);
  std::string_view host = authority;
  std::string_view port;
  std::size_t portColon = authority.rfind(':');
  // A "]" after the last colon means that the colon is inside an IPv6 literal: "[::1]" has no
  // port, "[::1]:8080" has one.
  if (portColon != std::string_view::npos && authority.find(']', portColon) == std::string_view::npos) {
    host = authority.substr(0, portColon);
    port = authority.substr(portColon + 1);
  }
  parseHost(host, url, text);
  if (port.empty()) {
    url.port = url.scheme == "https" ? 443 : 80;
  } else {
    // Five digits are at most 99999, so std::stoi cannot overflow before the range check.
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), isDigit)) refuse("malformed port", text);
    url.port = std::stoi(std::string(port));
    if (url.port < 1 || url.port > 65535) refuse("port out of range", text);
  }
  url.target = normaliseTarget(pathAndQuery, text);
  return url;
}

Url resolveUrl(const Url& base, std::string_view reference) {
  std::string_view ref = reference.substr(0, reference.find('#'));
  // A reference with a scheme of its own owes nothing to the base; parseUrl refuses it if the
  // scheme is not http or https.
  if (schemeLength(ref) != 0) return parseUrl(ref);
  if (ref.starts_with("//")) return parseUrl(base.scheme + ":" + std::string(ref));

  // The port is always written out and parsed again, so the base must hold a valid one: the
  // default 0 of a fresh Url is refused.
  std::string origin = base.scheme + "://" + base.hostForUrl() + ":" + std::to_string(base.port);
  if (ref.empty()) return parseUrl(origin + base.target);
  if (ref.front() == '/') return parseUrl(origin + std::string(ref));
  // The query is cut off first, so that a slash inside it is not taken for the end of the last
  // path segment.
  std::string_view basePath = std::string_view(base.target).substr(0, base.target.find('?'));
  if (ref.front() == '?') return parseUrl(origin + std::string(basePath) + std::string(ref));
  // Merge: the reference replaces the base path's last segment.
  std::string merged(basePath.substr(0, basePath.rfind('/') + 1));
  // With base "/a/b?x=1" and reference "../c" this passes on "/a/../c", which parseUrl reduces to
  // "/c".
  return parseUrl(origin + merged + std::string(ref));
}

}  // namespace engine::io
