// What the HTTP client checks of a request before anything is sent, on both platforms: the
// method and header names are RFC 9110 tokens, a header value is UTF-8 text without CR, LF or
// NUL (any of which would let it write headers, or a whole request, of its own), the headers
// that the client sets itself are not given, and the URL parses (url.h).
#pragma once

#include <io/http_request.h>
#include <io/redirect_policy.h>

namespace engine::io {

// Throws HttpArgumentFailure naming what cannot be sent.
PreparedRequest prepareHttpRequest(const HttpRequest& request);

}  // namespace engine::io
