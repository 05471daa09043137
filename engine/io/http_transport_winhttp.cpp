// The Windows transport: one WinHTTP session per exchange, so its connection pool is ours alone
// and closing the session closes every connection it made. A connection handle per origin and
// a request handle per hop live only as long as the hop.
#include "http_failure.h"
#include "http_transport.h"
#include "windows_support.h"

#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>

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
    case ERROR_WINHTTP_TIMEOUT:
      throw HttpTimeoutFailure(message);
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

// Each step's limit, never beyond what is left of the total. The whole head of the response
// gets what is left, since a head that trickles in never lets one read stall for long.
void setLimits(HINTERNET request, const HttpLimits& limits, std::chrono::milliseconds remaining) {
  auto within = [&](std::chrono::milliseconds limit) { return static_cast<int>(std::min(limit, remaining).count()); };
  if (!WinHttpSetTimeouts(request, within(limits.resolve), within(limits.connect), within(limits.send),
                          within(limits.receive))) {
    fail("setting the time limits");
  }
  setOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, static_cast<DWORD>(remaining.count()),
            "setting the time limit of the response head");
}

// WinHTTP hands header values over as UTF-16, having widened each byte as Latin-1 or through
// the ANSI code page (Windows-1252 on the systems in question). Turned back into those bytes,
// a Location is what came on the wire, as curl reports it. Nothing when a character has no
// byte in either (another code page): the Location cannot be used then.
std::optional<std::string> headerBytes(std::wstring_view widened) {
  // Windows-1252's characters for the bytes 0x80..0x9F (0 where it has none).
  static constexpr char16_t kWindows1252[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string bytes;
  bytes.reserve(widened.size());
  for (wchar_t c : widened) {
    if (c <= 0xFF) {
      bytes.push_back(static_cast<char>(c));
      continue;
    }
    const char16_t* found = std::find(std::begin(kWindows1252), std::end(kWindows1252), static_cast<char16_t>(c));
    if (found == std::end(kWindows1252)) return std::nullopt;
    bytes.push_back(static_cast<char>(0x80 + (found - std::begin(kWindows1252))));
  }
  return bytes;
}

}  // namespace

struct HttpTransport::Impl {
  InternetHandle session;
  HttpLimits limits;
  ExchangeDeadline deadline;
};

HttpTransport::HttpTransport(const HttpLimits& limits)
    : impl_(std::make_unique<Impl>(Impl{nullptr, limits, ExchangeDeadline(limits.total)})) {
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
  setLimits(handle.get(), impl_->limits, impl_->deadline.remaining());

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
      // A Location that cannot be had as bytes cannot be followed; the redirect is the result.
      response.location = headerBytes(location);
    }
  }

  // The body is read to its end and dropped; only the status is reported.
  char buffer[16 * 1024];
  DWORD read = 0;
  do {
    // A body that trickles in never lets one read stall for long: the total ends it.
    impl_->deadline.remaining();
    if (!WinHttpReadData(handle.get(), buffer, sizeof buffer, &read)) fail("WinHttpReadData");
  } while (read > 0);
  return response;
}

}  // namespace engine::io
