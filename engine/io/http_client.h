// The HTTP client: one request, one exchange, awaited from a coroutine.
//
//   HttpResponse response = co_await sendHttpRequest({"POST", url, headers, body});
//
// What it guarantees, the same on Windows (WinHTTP) and POSIX (libcurl):
// - the request line and Host come from our own URL parser (url.h); the headers follow in the
//   given order with their names exactly as given; the body goes in one piece with a
//   content-length, never chunked, and without "Expect: 100-continue". The client adds no
//   Accept or User-Agent of its own. Host, Content-Length and Transfer-Encoding belong to the
//   client and are refused in the request's headers;
// - HTTP/1.1 on a persistent connection; the whole response body is read (and dropped) before
//   the exchange completes with the status;
// - redirects by RedirectPolicy (redirect_policy.h), never by the platform library;
// - certificates are checked by the platform's store and never relaxed;
// - each exchange has a client of its own (a curl handle, a WinHTTP session) that it closes,
//   with its connections, as soon as the exchange ends, successful or not;
// - failures are the types of http_failure.h.
//
// - a header value must be UTF-8 text (WinHTTP takes UTF-16), or the request is refused on
//   both platforms; a Location is taken as the bytes that came, so that a raw UTF-8 one is
//   followed to the same percent-encoded target on both;
// - every exchange ends within its limits (http_limits.h), whatever the server does.
//
// The exchange blocks a thread of its own (runOnThread). A waiter that stops waiting (a time
// limit, a destroyed task) does not abort it: the thread runs the exchange to its end, closes
// everything and the result is dropped. The exchange's limits bound that.
#pragma once

#include <io/http_limits.h>
#include <io/http_request.h>
#include <runtime/task.h>

namespace engine::io {

// On the loop thread. The request is checked before anything is sent: a URL, method or header
// that cannot be used fails the task with HttpArgumentFailure without touching the network.
Task<HttpResponse> sendHttpRequest(HttpRequest request, HttpLimits limits = {});

// The same exchange, blocking the calling thread; for tools, tests and benchmarks.
HttpResponse sendHttpRequestBlocking(const HttpRequest& request, const HttpLimits& limits = {});

}  // namespace engine::io
