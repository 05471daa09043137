// URL parsing and resolution, and the redirect policy's decision on any URL pair and status.
//
// Input: a base URL, a reference and a run of redirect hops (status, Location), as
// FuzzedDataProvider reads them. Properties:
// - parseUrl and resolveUrl either refuse with HttpArgumentFailure or give a URL that goes on
//   the wire as it is: http(s), a host of name characters, a port in range, a target that is
//   percent-encoded, starts with "/" and holds no dot segment; parsing its text gives it back;
// - a chain of redirects follows at most kMaxRedirects, never goes from https to http, drops
//   Authorization and Cookie for good once the origin changed, and turns a request into a
//   bodiless GET exactly when the status says so.
#include <base/testing/fuzz_check.h>
#include <io/http_failure.h>
#include <io/redirect_policy.h>
#include <io/url.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace {

using engine::io::HopResponse;
using engine::io::HttpArgumentFailure;
using engine::io::PreparedRequest;
using engine::io::RedirectPolicy;
using engine::io::Url;

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool isHostCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("-._~!$&'()*+,;=").find(c) != std::string_view::npos;
}

bool isTargetCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("-._~!$&'()*+,;=:@/?%").find(c) != std::string_view::npos;
}

void checkUsable(const Url& url) {
  FUZZ_CHECK(url.scheme == "http" || url.scheme == "https");
  FUZZ_CHECK(!url.host.empty());
  FUZZ_CHECK(url.port >= 1 && url.port <= 65535);
  const bool literal = url.host.find(':') != std::string::npos;
  for (char c : url.host) {
    FUZZ_CHECK(!std::isupper(static_cast<unsigned char>(c)));
    FUZZ_CHECK(literal ? (isHex(c) || c == ':' || c == '.') : isHostCharacter(c));
  }
  FUZZ_CHECK(!url.target.empty() && url.target.front() == '/');
  for (std::size_t i = 0; i < url.target.size(); ++i) {
    FUZZ_CHECK(isTargetCharacter(url.target[i]));
    if (url.target[i] == '%')
      FUZZ_CHECK(i + 2 < url.target.size() && isHex(url.target[i + 1]) && isHex(url.target[i + 2]));
  }
  const std::string path = url.target.substr(0, url.target.find('?'));
  for (std::string_view dot : {"/./", "/../"}) FUZZ_CHECK(path.find(dot) == std::string::npos);
  FUZZ_CHECK(!path.ends_with("/.") && !path.ends_with("/.."));
  // What goes on the wire reads back as the same URL.
  FUZZ_CHECK(engine::io::parseUrl(url.toString()) == url);
}

template <typename Parse>
std::optional<Url> tryUrl(Parse parse) {
  try {
    Url url = parse();
    checkUsable(url);
    return url;
  } catch (const HttpArgumentFailure&) {
    return std::nullopt;
  }
}

bool hasHeader(const PreparedRequest& request, std::string_view name) {
  return std::any_of(request.headers.begin(), request.headers.end(), [&](const auto& header) {
    return std::equal(header.first.begin(), header.first.end(), name.begin(), name.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  });
}

// Header names as a caller may write them, in any case.
std::string headerName(FuzzedDataProvider& input) {
  static constexpr const char* kNames[] = {"Authorization",    "Cookie",           "Content-Type", "Content-Encoding",
                                           "Content-Language", "Content-Location", "X-Trace",      "Accept"};
  std::string name = input.PickValueInArray(kNames);
  for (char& c : name) {
    if (input.ConsumeBool()) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

void followRedirects(const Url& first, FuzzedDataProvider& input) {
  static constexpr const char* kMethods[] = {"GET", "HEAD", "POST", "PUT", "DELETE", "PATCH"};
  static constexpr int kStatuses[] = {200, 204, 300, 301, 302, 303, 304, 305, 307, 308, 399, 404};
  PreparedRequest sent{input.PickValueInArray(kMethods), first, {}, input.ConsumeRandomLengthString(16)};
  for (int n = input.ConsumeIntegralInRange(0, 4); n > 0; --n) sent.headers.emplace_back(headerName(input), "v");

  RedirectPolicy policy;
  bool originLeft = false;
  for (int hop = 0; hop < 8 && input.remaining_bytes() > 0; ++hop) {
    HopResponse response;
    response.status = input.ConsumeBool() ? input.PickValueInArray(kStatuses) : input.ConsumeIntegral<int>();
    if (input.ConsumeBool()) response.location = input.ConsumeRandomLengthString(200);
    const int before = policy.followed();
    std::optional<PreparedRequest> next = policy.next(sent, response);
    const bool redirect = response.status == 301 || response.status == 302 || response.status == 303 ||
                          response.status == 307 || response.status == 308;
    if (!next) {
      FUZZ_CHECK(policy.followed() == before);
      // Only an unusable or refused target leaves a redirect with a Location unfollowed.
      if (redirect && response.location && before < RedirectPolicy::kMaxRedirects) {
        std::optional<Url> target = tryUrl([&] { return engine::io::resolveUrl(sent.url, *response.location); });
        FUZZ_CHECK(!target || (sent.url.secure() && !target->secure()));
      }
      return;
    }
    FUZZ_CHECK(redirect && response.location);
    FUZZ_CHECK(policy.followed() == before + 1 && policy.followed() <= RedirectPolicy::kMaxRedirects);
    checkUsable(next->url);
    FUZZ_CHECK(!sent.url.secure() || next->url.secure());
    originLeft = originLeft || !next->url.sameOrigin(sent.url);
    if (originLeft) FUZZ_CHECK(!hasHeader(*next, "authorization") && !hasHeader(*next, "cookie"));
    const bool toGet = (response.status == 303 && sent.method != "HEAD") ||
                       ((response.status == 301 || response.status == 302) && sent.method == "POST");
    if (toGet) {
      FUZZ_CHECK(next->method == "GET" && next->body.empty());
      for (std::string_view name : {"content-type", "content-encoding", "content-language", "content-location"}) {
        FUZZ_CHECK(!hasHeader(*next, name));
      }
    } else {
      FUZZ_CHECK(next->method == sent.method && next->body == sent.body);
    }
    FUZZ_CHECK(next->headers.size() <= sent.headers.size());
    sent = std::move(*next);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string baseText = input.ConsumeRandomLengthString(300);
  const std::string reference = input.ConsumeRandomLengthString(300);
  std::optional<Url> base = tryUrl([&] { return engine::io::parseUrl(baseText); });
  if (!base) return 0;
  std::optional<Url> resolved = tryUrl([&] { return engine::io::resolveUrl(*base, reference); });
  // An absolute reference is itself; an empty one is the base, and so is its own target
  // (unless that starts with "//", which a reference reads as a host).
  if (resolved) FUZZ_CHECK(engine::io::resolveUrl(*base, resolved->toString()) == *resolved);
  FUZZ_CHECK(engine::io::resolveUrl(*base, "") == *base);
  if (!base->target.starts_with("//")) FUZZ_CHECK(engine::io::resolveUrl(*base, base->target) == *base);
  followRedirects(*base, input);
  return 0;
}
