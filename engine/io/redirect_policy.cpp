/*
 * Decides, one response at a time, whether an exchange goes on and builds the request that carries
 * it on. The count of followed redirects lives in the object and is never reset here, so each
 * exchange needs a policy of its own. The caller passes the request it last sent, since both the
 * target and the headers derive from it.
 */
#include <io/redirect_policy.h>

#include <io/http_failure.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace engine::io {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

template <std::size_t count>
void dropHeaders(HttpHeaders& headers, const std::array<std::string_view, count>& names) {
  std::erase_if(headers, [&](const auto& header) {
    return std::any_of(names.begin(), names.end(),
                       [&](std::string_view name) { return equalsIgnoringCase(header.first, name); });
  });
}

}  // namespace

std::optional<PreparedRequest> RedirectPolicy::next(const PreparedRequest& sent, const HopResponse& response) {
  int status = response.status;
  bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
  // Cleared first, so that a reason from an earlier call does not outlast it.
  unfollowed_ = UnfollowedRedirect::None;
  if (!redirect) return std::nullopt;
  auto leave = [this](UnfollowedRedirect why) {
    unfollowed_ = why;
    return std::nullopt;
  };
  if (!response.location) return leave(UnfollowedRedirect::UnusableLocation);
  // The count rises only when a request is returned, so five are followed and the sixth is
  // refused.
  if (followed_ >= kMaxRedirects) return leave(UnfollowedRedirect::TooMany);

  Url target;
  try {
    target = resolveUrl(sent.url, *response.location);
  } catch (const HttpArgumentFailure&) {
    // See the header: an unusable Location leaves the redirect as the result.
    return leave(UnfollowedRedirect::UnusableLocation);
  }
  if (sent.url.secure() && !target.secure()) return leave(UnfollowedRedirect::Downgrade);

  PreparedRequest next{sent.method, std::move(target), sent.headers, sent.body};
  // A PUT answered with 301 or 302 keeps its method and body; answered with 303 it becomes a GET.
  bool toGet = (status == 303 && sent.method != "HEAD") || ((status == 301 || status == 302) && sent.method == "POST");
  if (toGet) {
    next.method = "GET";
    next.body.clear();
    dropHeaders(next.headers, std::array<std::string_view, 4>{"content-type", "content-encoding", "content-language",
                                                              "content-location"});
  }
  // `next` copies the headers of `sent`, so what is dropped here stays gone on later hops.
  if (!next.url.sameOrigin(sent.url)) {
    dropHeaders(next.headers, std::array<std::string_view, 2>{"authorization", "cookie"});
  }
  ++followed_;
  return next;
}

}  // namespace engine::io
