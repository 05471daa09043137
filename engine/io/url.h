// Url: an http or https URL taken apart the way the HTTP client needs it, parsed and resolved
// by our own code so that both platforms send the same request line and follow the same
// redirects (the platform libraries each have their own leniencies).
//
// Parsing follows RFC 3986 with these choices:
// - only "http" and "https" (any case); no user information ("user@host"), since credentials
//   go in headers; hosts are ASCII names or IP literals (no internationalised names);
// - characters that may not appear in a path or query (blanks, quotes, non-ASCII bytes...)
//   are percent-encoded, as browsers do; a "%" not followed by two hex digits is refused;
// - dot segments are removed; the fragment is dropped, since it is never sent.
//
// Not for: general URI handling (other schemes, relative references on their own).
#pragma once

#include <string>
#include <string_view>

namespace engine::io {

struct Url {
  std::string scheme;  // "http" or "https"
  std::string host;    // lower case; an IPv6 literal without its brackets
  int port = 0;        // explicit or the scheme's default
  std::string target;  // path and query as sent in the request line; at least "/"

  // Two URLs share an origin when scheme, host and port are equal.
  bool sameOrigin(const Url& other) const { return scheme == other.scheme && host == other.host && port == other.port; }
  bool secure() const { return scheme == "https"; }
  // The host is this machine by its literal name: "localhost", an IPv4 address in
  // 127.0.0.0/8 or the IPv6 address ::1, however written. Nothing is resolved: a name that
  // merely resolves to a loopback address is not one, since what it resolves to can change.
  bool loopback() const;
  // The host as it goes into a URL or a Host header: IPv6 literals in brackets.
  std::string hostForUrl() const;
  std::string toString() const;

  friend bool operator==(const Url&, const Url&) = default;
};

// The same rule for a host alone (any case). It is the one rule for "this machine": what the
// registration may send over plain http and what never goes through a proxy, so that nothing
// allowed in the clear for being local leaves the machine by way of a proxy.
bool isLoopbackHost(std::string_view host);

// Throws HttpArgumentFailure when the text is not a usable absolute http(s) URL.
Url parseUrl(std::string_view text);

// Resolves a reference (a Location header's value) against the URL it came from, per RFC 3986
// section 5.2. Throws HttpArgumentFailure when the result is not a usable http(s) URL.
Url resolveUrl(const Url& base, std::string_view reference);

}  // namespace engine::io
