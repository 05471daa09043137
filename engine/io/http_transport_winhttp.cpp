// The Windows transport: one WinHTTP session per exchange, so its connection pool is ours alone
// and closing the session closes every connection it made. A connection handle per origin and
// a request handle per hop live only as long as the hop.
#include "http_failure.h"
#include "http_transport.h"
#include "windows_support.h"

#include <winhttp.h>

#include <memory>

namespace engine::io {

namespace {

struct InternetHandleCloser {
  void operator()(HINTERNET handle) const noexcept { WinHttpCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetHandleCloser>;

[[noreturn]] void fail(const char* step) {
  DWORD code = GetLastError();
  std::string message = std::string(step) + ": " + windowsErrorText(code);
  switch (code) {
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      throw HttpArgumentFailure(message);
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED:
      throw HttpTlsFailure(message);
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
    case ERROR_WINHTTP_HEADER_NOT_FOUND:
    case ERROR_WINHTTP_REDIRECT_FAILED:
    case ERROR_WINHTTP_RESEND_REQUEST:
    case ERROR_WINHTTP_INVALID_HEADER:
    case ERROR_WINHTTP_HEADER_SIZE_OVERFLOW:
      throw HttpProtocolFailure(message);
    default:
      throw HttpConnectionFailure(message);
  }
}

// Wine keeps idle connections in a pool of the whole process that outlives the session, so
// closing the session (our "the client is closed with its connections") leaves them open, and
// a later exchange may pick up a connection that the server is just closing. Under Wine the
// transport therefore turns keep-alive off, which makes Wine close each connection once the
// response has been read. On Windows the session owns its pool and closing it suffices.
bool runningUnderWine() {
  // Per process by definition: a function-local static, initialised once, thread-safely.
  static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return wine;
}

void setOption(HINTERNET handle, DWORD option, DWORD value, const char* step) {
  if (!WinHttpSetOption(handle, option, &value, sizeof value)) fail(step);
}

}  // namespace

struct HttpTransport::Impl {
  InternetHandle session;
};

HttpTransport::HttpTransport() : impl_(std::make_unique<Impl>()) {
  // No user agent: like the curl transport, the client adds no header the caller did not ask
  // for beyond what HTTP/1.1 needs. The system's proxy settings apply.
  impl_->session.reset(
      WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!impl_->session) fail("WinHttpOpen");
}

HttpTransport::~HttpTransport() = default;

HopResponse HttpTransport::perform(const PreparedRequest& request) {
  const std::wstring host = toWide(request.url.host);
  InternetHandle connection(
      WinHttpConnect(impl_->session.get(), host.c_str(), static_cast<INTERNET_PORT>(request.url.port), 0));
  if (!connection) fail("WinHttpConnect");

  const std::wstring method = toWide(request.method);
  const std::wstring target = toWide(request.url.target);
  // WINHTTP_FLAG_ESCAPE_DISABLE: the target is already escaped by our URL parser and must go out
  // byte for byte as on the other platform.
  DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                (request.url.secure() ? WINHTTP_FLAG_SECURE : 0);
  InternetHandle handle(WinHttpOpenRequest(connection.get(), method.c_str(), target.c_str(), nullptr,
                                           WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
  if (!handle) fail("WinHttpOpenRequest");
  // Redirects follow our policy, not WinHTTP's; cookies are not kept between hops, as with curl.
  setOption(handle.get(), WINHTTP_OPTION_REDIRECT_POLICY, WINHTTP_OPTION_REDIRECT_POLICY_NEVER, "redirect policy");
  DWORD disabled = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS;
  if (runningUnderWine()) disabled |= WINHTTP_DISABLE_KEEP_ALIVE;
  setOption(handle.get(), WINHTTP_OPTION_DISABLE_FEATURE, disabled, "disable features");

  std::wstring headers;
  for (const auto& [name, value] : request.headers) headers += toWide(name) + L": " + toWide(value) + L"\r\n";
  if (!headers.empty() &&
      !WinHttpAddRequestHeaders(handle.get(), headers.c_str(), static_cast<DWORD>(-1), WINHTTP_ADDREQ_FLAG_ADD)) {
    fail("WinHttpAddRequestHeaders");
  }

  // The whole body in the send call: WinHTTP then writes it with a Content-Length, unchunked.
  const bool sendsBody = !((request.method == "GET" || request.method == "HEAD") && request.body.empty());
  DWORD length = static_cast<DWORD>(request.body.size());
  void* body = sendsBody && length ? const_cast<char*>(request.body.data()) : WINHTTP_NO_REQUEST_DATA;
  if (!WinHttpSendRequest(handle.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, body, length, length, 0)) {
    fail("WinHttpSendRequest");
  }
  if (!WinHttpReceiveResponse(handle.get(), nullptr)) fail("WinHttpReceiveResponse");

  DWORD status = 0;
  DWORD size = sizeof status;
  if (!WinHttpQueryHeaders(handle.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
    fail("reading the status");
  }
  HopResponse response{static_cast<int>(status), std::nullopt};
  DWORD locationSize = 0;
  WinHttpQueryHeaders(handle.get(), WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                      &locationSize, WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() == ERROR_INSUFFICIENT_BUFFER && locationSize > 0) {
    std::wstring location(locationSize / sizeof(wchar_t), L'\0');
    if (WinHttpQueryHeaders(handle.get(), WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, location.data(),
                            &locationSize, WINHTTP_NO_HEADER_INDEX)) {
      location.resize(locationSize / sizeof(wchar_t));
      try {
        response.location = fromWide(location);
      } catch (const std::exception&) {
        // A Location that is not text cannot be followed; the redirect is then the result.
      }
    }
  }

  // The body is read to its end and dropped; only the status is reported.
  char buffer[16 * 1024];
  DWORD read = 0;
  do {
    if (!WinHttpReadData(handle.get(), buffer, sizeof buffer, &read)) fail("WinHttpReadData");
  } while (read > 0);
  return response;
}

}  // namespace engine::io
