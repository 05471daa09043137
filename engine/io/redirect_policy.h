// RedirectPolicy: which redirect responses the HTTP client follows and what the next request
// carries. The platform libraries' own redirect handling is switched off on both platforms so
// that this one policy decides:
//
// - 301, 302, 303, 307 and 308 with a Location are followed, at most 5 times per exchange;
// - never from https to http;
// - 303 turns any method but HEAD into a GET without a body, and so do 301 and 302 for a POST,
//   as browsers do; 307 and 308 keep the method and the body. When the body is dropped, the
//   headers that describe it (Content-Type, -Encoding, -Language, -Location) go with it;
// - when the origin (scheme, host, port) changes, Authorization and Cookie are dropped, and they
//   stay dropped for the rest of the exchange, even if a later redirect comes back.
//
// A redirect that is not followed (the sixth, a downgrade, a Location that is missing or cannot
// be parsed or used) is not an error: its response is the exchange's result, and the response
// says why it was not followed (HttpResponse::unfollowed), so that the caller decides what it
// means; a 3xx status alone would read as an answer.
#pragma once

#include <io/http_request.h>
#include <io/url.h>

#include <optional>
#include <string>

namespace engine::io {

// A request ready for the wire: the URL parsed, the headers checked.
struct PreparedRequest {
  std::string method;
  Url url;
  HttpHeaders headers;
  std::string body;
};

// What the platform layer reports of one response.
struct HopResponse {
  int status = 0;
  std::optional<std::string> location;
};

class RedirectPolicy {
 public:
  static constexpr int kMaxRedirects = 5;

  // The request to send after `response`, or nothing when `response` is the result.
  std::optional<PreparedRequest> next(const PreparedRequest& sent, const HopResponse& response);
  int followed() const noexcept { return followed_; }
  // Why the last response that next() returned nothing for was a redirect left unfollowed;
  // None when it was no redirect at all.
  UnfollowedRedirect unfollowed() const noexcept { return unfollowed_; }

 private:
  int followed_ = 0;
  UnfollowedRedirect unfollowed_ = UnfollowedRedirect::None;
};

}  // namespace engine::io
