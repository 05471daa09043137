// The Windows transport: one WinHTTP session per exchange (and per proxy within it), so its
// connection pool is ours alone and closing the session closes every connection it made. A
// connection handle per origin and a request handle per hop live only as long as the hop.
//
// Each hop goes where the user's settings send its URL (system_proxy.h), trying the next proxy
// of the route when one cannot be reached. A proxy that asks for a sign-in (407) is answered
// with the logged-on user's own credentials, by Negotiate or NTLM only, a bounded number of
// times: WinHTTP never sends Basic unless given a password, and we give none. Certificates are
// checked with revocation: a revoked one is refused, one whose revocation server cannot be
// reached is taken as the chain check alone allows (as browsers do), and a refusal names its
// cause (CertificateCause).
#include <base/win32/internet_handle.h>
#include <io/certificate_diagnosis.h>
#include <io/http_failure.h>
#include <io/http_transport.h>
#include <io/system_proxy.h>
#include <io/windows_support.h>

#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

namespace engine::io {

namespace {

using InternetHandle = win32::UniqueInternetHandle;

// The certificate's revocation could not be checked (its server is out of reach): the hop is
// tried again without the revocation check.
class RevocationUnknown : public HttpTlsFailure {
 public:
  using HttpTlsFailure::HttpTlsFailure;
};

// A proxy of the route could not be reached: the next one is tried.
class ProxyUnreachable : public HttpConnectionFailure {
 public:
  using HttpConnectionFailure::HttpConnectionFailure;
};

// The cause of a refused certificate from what WinHTTP reported: the flags of its secure-failure
// callback where it gave them (Windows reports only ERROR_WINHTTP_SECURE_FAILURE from a
// synchronous call), else the error code (which Wine makes specific).
[[noreturn]] void failSecure(DWORD code, DWORD flags, const std::string& message) {
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED || code == ERROR_WINHTTP_SECURE_CERT_REVOKED) {
    throw HttpCertificateFailure(CertificateCause::Revoked, message);
  }
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA || code == ERROR_WINHTTP_SECURE_INVALID_CA) {
    throw HttpCertificateFailure(CertificateCause::UnknownAuthority, message);
  }
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID || code == ERROR_WINHTTP_SECURE_CERT_DATE_INVALID) {
    throw HttpCertificateFailure(CertificateCause::OutsideValidity, message);
  }
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID || code == ERROR_WINHTTP_SECURE_CERT_CN_INVALID) {
    throw HttpCertificateFailure(CertificateCause::NameMismatch, message);
  }
  if (flags & WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED || code == ERROR_WINHTTP_SECURE_CERT_REV_FAILED) {
    throw RevocationUnknown(message);
  }
  throw HttpTlsFailure(message);
}

[[noreturn]] void fail(const char* step, DWORD secureFlags = 0) {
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
      failSecure(code, secureFlags, message);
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

// A blocking step and the limit it ran under. Wine reports a read that ran out of time as an
// invalid response (ERROR_WINHTTP_INVALID_SERVER_RESPONSE) rather than ERROR_WINHTTP_TIMEOUT,
// so a step that failed once its limit had run out (within the timers' slack) counts as out of
// time, whatever the code says.
class TimedStep {
 public:
  TimedStep(const char* name, std::chrono::milliseconds limit)
      : name_(name), limit_(limit), started_(std::chrono::steady_clock::now()) {}

  [[noreturn]] void fail(DWORD secureFlags = 0) const {
    DWORD code = GetLastError();
    if (code == ERROR_WINHTTP_TIMEOUT || ranOut()) {
      throw HttpTimeoutFailure(std::string(name_) + ": time limit passed (" + windowsErrorText(code) + ")");
    }
    SetLastError(code);
    engine::io::fail(name_, secureFlags);
  }
  bool ranOut() const { return std::chrono::steady_clock::now() - started_ >= limit_ * 9 / 10; }

 private:
  const char* name_;
  std::chrono::milliseconds limit_;
  std::chrono::steady_clock::time_point started_;
};

// Holds the exchange's total over the blocking calls on one request handle. The head's limit
// (WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT) covers the whole head on Windows, but the send and
// the reads of the body have limits per operation only. At the deadline this closes the request
// handle, which on Windows ends a synchronous call in progress, and the call then fails as out
// of time. It closes the handle only while a call is running, so that nothing uses the handle
// after that. (Wine applies the head's limit to each read and lets a call run on after its
// handle is closed, so there a head that trickles in ends only when the head does; the total is
// then checked before the body.)
class RequestWatchdog {
 public:
  RequestWatchdog(InternetHandle& request, std::chrono::steady_clock::time_point deadline) : request_(request) {
    try {
      thread_ = std::thread([this, deadline] { watch(deadline); });
    } catch (const std::system_error& e) {
      throw HttpConnectionFailure(std::string("cannot watch the exchange's time: ") + e.what());
    }
  }
  RequestWatchdog(const RequestWatchdog&) = delete;
  RequestWatchdog& operator=(const RequestWatchdog&) = delete;
  ~RequestWatchdog() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  // Runs one blocking call on the handle and returns what it returned.
  template <typename Call>
  bool run(Call call) {
    {
      std::lock_guard lock(mutex_);
      if (expired_) throw HttpTimeoutFailure("the exchange's total time limit passed");
      inCall_ = true;
    }
    bool succeeded = call();
    std::lock_guard lock(mutex_);
    inCall_ = false;
    if (closed_) {
      (void)request_.release();  // closed already
      throw HttpTimeoutFailure("the exchange's total time limit passed during a call");
    }
    return succeeded;
  }

 private:
  void watch(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    if (wake_.wait_until(lock, deadline, [this] { return stopping_; })) return;
    expired_ = true;
    if (inCall_) {
      WinHttpCloseHandle(request_.get());
      closed_ = true;
    }
  }

  InternetHandle& request_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool expired_ = false;
  bool inCall_ = false;
  bool closed_ = false;
  std::thread thread_;
};

// The body's length when the response has one to check against: not for HEAD, nor for the
// statuses that never carry a body, nor without a Content-Length (chunked or until closed).
std::optional<std::uint64_t> announcedBodyLength(HINTERNET request, const std::string& method, DWORD status) {
  if (method == "HEAD" || status < 200 || status == 204 || status == 304) return std::nullopt;
  DWORD length = 0;
  DWORD size = sizeof length;
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &length, &size, WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  return length;
}

// The body is read to its end and dropped; only the status is reported.
void readBodyToEnd(HINTERNET request, std::optional<std::uint64_t> announced, const HttpLimits& limits,
                   const ExchangeDeadline& deadline, RequestWatchdog& watchdog) {
  char buffer[16 * 1024];
  std::uint64_t total = 0;
  while (true) {
    // Each read takes what has come, never waiting for a full buffer: a body that trickles in
    // never lets one read stall for long, and the total, checked between reads, ends it.
    TimedStep reading("reading the body", std::min(limits.receive, deadline.remaining()));
    DWORD available = 0;
    if (!watchdog.run([&] { return WinHttpQueryDataAvailable(request, &available); })) reading.fail();
    DWORD read = 0;
    if (available > 0 && !watchdog.run([&] {
          return WinHttpReadData(request, buffer, std::min<DWORD>(available, sizeof buffer), &read);
        })) {
      reading.fail();
    }
    total += read;
    if (read > 0) continue;
    // Wine ends a read that ran out of time as if the body had ended: short of its announced
    // length, it has not.
    if (announced && total < *announced) {
      if (reading.ranOut()) throw HttpTimeoutFailure("reading the body: time limit passed");
      throw HttpProtocolFailure("the body ended before its announced length");
    }
    return;
  }
}

// WinHTTP hands header values over as UTF-16, having widened each byte as Latin-1 or through
// the ANSI code page (Windows-1252 on the systems in question). Turned back into those bytes,
// a Location is what came on the wire, as curl reports it. Nothing when a character has no
// byte in either (another code page): the Location cannot be used then.
std::optional<std::string> headerBytes(std::wstring_view widened) {
  // Windows-1252's characters for the bytes 0x80..0x9F (0 where it has none).
  static constexpr char16_t kWindows1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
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

// How often one request answers a proxy's 407 with the logged-on user's sign-in before the
// refusal is the outcome: Negotiate and NTLM run their own rounds inside one send, so a second
// 407 after a sign-in means the proxy does not take it.
constexpr int kMaxProxySignIns = 2;

// Collects the flags of a refused certificate, which WinHTTP reports only through its callback.
void CALLBACK onSecureFailure(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information, DWORD length) {
  if (status == WINHTTP_CALLBACK_STATUS_SECURE_FAILURE && context && information && length >= sizeof(DWORD)) {
    *reinterpret_cast<DWORD*>(context) |= *static_cast<DWORD*>(information);
  }
}

InternetHandle openSession(const std::string& proxy) {
  // No user agent: like the curl transport, the client adds no header the caller did not ask
  // for beyond what HTTP/1.1 needs. The session's proxy is the hop's (system_proxy.h), never
  // WinHTTP's machine-wide setting.
  const std::wstring name = toWide(proxy);
  InternetHandle session(
      proxy.empty()
          ? WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0)
          : WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NAMED_PROXY, name.c_str(), WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) fail("WinHttpOpen");
  return session;
}

// Whether a failed send means that the proxy itself is out of reach, so the next may be tried.
bool proxyOutOfReach(DWORD code) {
  return code == ERROR_WINHTTP_CANNOT_CONNECT || code == ERROR_WINHTTP_NAME_NOT_RESOLVED;
}

}  // namespace

struct HttpTransport::Impl {
  InternetHandle session;
  std::string sessionProxy;  // "" for direct
  HttpLimits limits;
  ExchangeDeadline deadline;

  HopResponse performChecked(const PreparedRequest& request, const std::string& proxy);
  HopResponse performThrough(const PreparedRequest& request, const std::string& proxy, bool checkRevocation);
};

HttpTransport::HttpTransport(const HttpLimits& limits)
    : impl_(std::make_unique<Impl>(Impl{nullptr, {}, limits, ExchangeDeadline(limits.total)})) {
  impl_->session = openSession("");
}

HttpTransport::~HttpTransport() = default;

HopResponse HttpTransport::perform(const PreparedRequest& request) {
  // Per hop: a PAC script may send each origin its own way.
  const ProxyRoute route = systemProxyRoute(request.url);
  const std::vector<std::string> hops = route.hops.empty() ? std::vector<std::string>{""} : route.hops;
  for (std::size_t hop = 0;; ++hop) {
    if (impl_->sessionProxy != hops[hop]) {
      // A session per proxy: its connections go with it, and nothing else of it matters.
      impl_->session = openSession(hops[hop]);
      impl_->sessionProxy = hops[hop];
    }
    try {
      return impl_->performChecked(request, hops[hop]);
    } catch (const ProxyUnreachable& unreachable) {
      if (hop + 1 == hops.size()) throw HttpConnectionFailure(unreachable.what());
    }
  }
}

// One hop with the certificate checked for revocation, and the cause of a refusal named.
HopResponse HttpTransport::Impl::performChecked(const PreparedRequest& request, const std::string& proxy) {
  try {
    return performThrough(request, proxy, true);
  } catch (const HttpCertificateFailure&) {
    throw;
  } catch (const HttpTlsFailure& refusal) {
    const bool revocationUnknown = dynamic_cast<const RevocationUnknown*>(&refusal) != nullptr;
    const CertificateDiagnosis diagnosis =
        diagnoseCertificate(request.url, proxy, std::min(limits.connect + limits.receive, deadline.remaining()));
    if (diagnosis.finding == CertificateFinding::Refused) {
      throw HttpCertificateFailure(diagnosis.cause, refusal.what());
    }
    if (diagnosis.finding == CertificateFinding::ProxySignIn) {
      throw HttpProxyAuthenticationFailure("the proxy " + proxy + " refused the tunnel until a sign-in");
    }
    if (diagnosis.finding == CertificateFinding::Unknown && !revocationUnknown) throw;
    // Fails open, as browsers do: a certificate that is sound but for a revocation server out of
    // reach is taken. Only "revoked" refuses it, and that was named above.
    return performThrough(request, proxy, false);
  }
}

HopResponse HttpTransport::Impl::performThrough(const PreparedRequest& request, const std::string& proxy,
                                                bool checkRevocation) {
  const std::wstring host = toWide(request.url.host);
  InternetHandle connection(
      WinHttpConnect(session.get(), host.c_str(), static_cast<INTERNET_PORT>(request.url.port), 0));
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
  if (request.url.secure() && checkRevocation) {
    setOption(handle.get(), WINHTTP_OPTION_ENABLE_FEATURE, WINHTTP_ENABLE_SSL_REVOCATION, "revocation check");
  }
  DWORD secureFailure = 0;
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&secureFailure);
  if (!WinHttpSetOption(handle.get(), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) fail("context");
  if (WinHttpSetStatusCallback(handle.get(), onSecureFailure, WINHTTP_CALLBACK_FLAG_SECURE_FAILURE, 0) ==
      WINHTTP_INVALID_STATUS_CALLBACK) {
    fail("status callback");
  }
  setLimits(handle.get(), limits, deadline.remaining());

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
  RequestWatchdog watchdog(handle, deadline.end());
  DWORD status = 0;
  for (int signIns = 0;; ++signIns) {
    TimedStep sending("WinHttpSendRequest",
                      std::min(limits.resolve + limits.connect + limits.send, deadline.remaining()));
    if (!watchdog.run([&] {
          return WinHttpSendRequest(handle.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, body, length, length, 0);
        })) {
      if (!proxy.empty() && proxyOutOfReach(GetLastError())) {
        throw ProxyUnreachable("the proxy " + proxy + " cannot be reached: " + windowsErrorText(GetLastError()));
      }
      sending.fail(secureFailure);
    }
    TimedStep receiving("WinHttpReceiveResponse", std::min(limits.receive, deadline.remaining()));
    if (!watchdog.run([&] { return WinHttpReceiveResponse(handle.get(), nullptr); })) receiving.fail(secureFailure);

    DWORD size = sizeof status;
    if (!WinHttpQueryHeaders(handle.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
      fail("reading the status");
    }
    if (status != HTTP_STATUS_PROXY_AUTH_REQ || proxy.empty()) break;

    // The proxy wants a sign-in: the logged-on user's, by a scheme that proves it without a
    // password crossing the network. Basic (or Digest) would need one typed in: never ours to send.
    DWORD supported = 0, preferred = 0, target = 0;
    if (!WinHttpQueryAuthSchemes(handle.get(), &supported, &preferred, &target)) supported = 0;
    const DWORD scheme = (supported & WINHTTP_AUTH_SCHEME_NEGOTIATE) ? WINHTTP_AUTH_SCHEME_NEGOTIATE
                         : (supported & WINHTTP_AUTH_SCHEME_NTLM)    ? WINHTTP_AUTH_SCHEME_NTLM
                                                                     : 0;
    if (scheme == 0) {
      throw HttpProxyAuthenticationFailure("the proxy " + proxy + " asks for a sign-in by password only");
    }
    if (signIns == kMaxProxySignIns) {
      throw HttpProxyAuthenticationFailure("the proxy " + proxy + " refused the logged-on user's sign-in");
    }
    // The autologon policy lets the user's own credentials go to this proxy; null names mean
    // those credentials.
    setOption(handle.get(), WINHTTP_OPTION_AUTOLOGON_POLICY, WINHTTP_AUTOLOGON_SECURITY_LEVEL_LOW, "autologon policy");
    if (!WinHttpSetCredentials(handle.get(), WINHTTP_AUTH_TARGET_PROXY, scheme, nullptr, nullptr, nullptr)) {
      fail("signing in to the proxy");
    }
    // The challenge's body is read before the request goes again on the same connection.
    readBodyToEnd(handle.get(), announcedBodyLength(handle.get(), request.method, status), limits, deadline, watchdog);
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

  readBodyToEnd(handle.get(), announcedBodyLength(handle.get(), request.method, status), limits, deadline, watchdog);
  return response;
}

}  // namespace engine::io
