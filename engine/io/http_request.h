// One HTTP request as the application describes it, and what comes back.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine::io {

// Headers in the order they are to be sent; names go out exactly as written here.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  // Sent in one piece with a content-length when the method carries a body (any method other
  // than GET and HEAD, and those two when the body is not empty).
  std::string body;
};

// Why a redirect ended the exchange instead of being followed (redirect_policy.h).
enum class UnfollowedRedirect {
  None,              // the final response is no redirect, or not one that is ever followed
  TooMany,           // a sixth redirect
  Downgrade,         // from https to http
  UnusableLocation,  // no Location, or one that does not resolve to a usable http(s) URL
};

struct HttpResponse {
  // The final response's status: after redirects that were followed, or the redirect itself
  // when it was not followed (limit reached, refused, or a Location that cannot be used).
  int status = 0;
  // How many redirects were followed to reach it.
  int redirects = 0;
  // Set when the status is a redirect that was not followed: the request never reached the
  // resource it was sent to, whatever the status says, and a caller that judges by the status
  // alone would take a refusal for an answer.
  UnfollowedRedirect unfollowed = UnfollowedRedirect::None;
};

}  // namespace engine::io
