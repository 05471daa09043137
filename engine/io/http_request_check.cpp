/*
 * Turns a request into the PreparedRequest that an exchange starts from, or throws at the first
 * part that cannot be sent. The method is checked first, then each header in order, and the URL
 * last.
 */
#include <io/http_request_check.h>

#include <base/utf8.h>
#include <io/http_failure.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace engine::io {

namespace {

// RFC 9110's token characters, which method and header names are made of.
bool isToken(std::string_view s) {
  // The cast matters because isalnum is undefined for negative char values.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
  });
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // Sizes are compared first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

PreparedRequest prepareHttpRequest(const HttpRequest& request) {
  if (!isToken(request.method)) throw HttpArgumentFailure("not a method name: " + request.method);
  for (const auto& [name, value] : request.headers) {
    if (!isToken(name)) throw HttpArgumentFailure("not a header name: " + name);
    // The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
      throw HttpArgumentFailure("a header value cannot hold CR, LF or NUL: " + name);
    }
    if (base::findInvalidUtf8(value)) throw HttpArgumentFailure("a header value must be UTF-8 text: " + name);
    for (std::string_view owned : {"host", "content-length", "transfer-encoding"}) {
      if (equalsIgnoringCase(name, owned)) throw HttpArgumentFailure("the client sets this header itself: " + name);
    }
  }
  return PreparedRequest{request.method, parseUrl(request.url), request.headers, request.body};
}

}  // namespace engine::io
