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

struct HttpResponse {
  // The final response's status: after redirects that were followed, or the redirect itself
  // when it was not followed (limit reached, refused, or a Location that cannot be used).
  int status = 0;
  // How many redirects were followed to reach it.
  int redirects = 0;
};

}  // namespace engine::io
