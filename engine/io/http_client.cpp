#include <io/http_client.h>

#include <io/http_request_check.h>
#include <io/http_transport.h>
#include <io/redirect_policy.h>
#include <runtime/run_on_thread.h>

namespace engine::io {

namespace {

HttpResponse exchange(const PreparedRequest& first, const HttpLimits& limits) {
  HttpTransport transport(limits);
  RedirectPolicy policy;
  PreparedRequest current = first;
  while (true) {
    HopResponse response = transport.perform(current);
    std::optional<PreparedRequest> next = policy.next(current, response);
    if (!next) return HttpResponse{response.status, policy.followed(), policy.unfollowed()};
    current = std::move(*next);
  }
}

}  // namespace

HttpResponse sendHttpRequestBlocking(const HttpRequest& request, const HttpLimits& limits) {
  return exchange(prepareHttpRequest(request), limits);
}

Task<HttpResponse> sendHttpRequest(HttpRequest request, HttpLimits limits) {
  // The work is built as a named local and not inside the co_await expression: GCC 12
  // mishandles a temporary lambda with non-trivial captures there (it frees it twice).
  auto prepared = std::make_shared<const PreparedRequest>(prepareHttpRequest(request));
  Task<HttpResponse> exchanged = runOnThread([prepared, limits] { return exchange(*prepared, limits); });
  co_return co_await std::move(exchanged);
}

}  // namespace engine::io
