// The POSIX transport: one curl easy handle per exchange, reused across the hops of a redirect
// chain (curl_easy_reset keeps the handle's connections) and cleaned up, connections and all,
// when the exchange ends.
#include <io/http_failure.h>
#include <io/http_transport.h>

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine::io {

namespace {

// curl_global_init must run once per process before any handle exists. A function-local static
// gives exactly that, thread-safely, without a global object whose construction order matters.
void initialiseCurlOnce() {
  static const CURLcode status = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (status != CURLE_OK) throw HttpConnectionFailure(std::string("curl cannot start: ") + curl_easy_strerror(status));
}

struct EasyHandleDeleter {
  void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool hasHeader(const HttpHeaders& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& header) {
    return header.first.size() == name.size() && startsWithIgnoringCase(header.first, name);
  });
}

void append(HeaderList& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (!grown) throw std::bad_alloc();
  (void)list.release();
  list.reset(grown);
}

// What the header callback collects of the response that is being read.
struct ResponseHead {
  std::optional<std::string> location;
};

std::size_t onHeaderLine(char* data, std::size_t size, std::size_t count, void* context) {
  auto* head = static_cast<ResponseHead*>(context);
  std::string_view line(data, size * count);
  // Each response (a 100 Continue before the real one, too) starts with its status line.
  if (line.starts_with("HTTP/")) head->location.reset();
  if (startsWithIgnoringCase(line, "location:")) {
    std::string_view value = line.substr(9);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() &&
           (value.back() == '\r' || value.back() == '\n' || value.back() == ' ' || value.back() == '\t')) {
      value.remove_suffix(1);
    }
    head->location = std::string(value);
  }
  return size * count;
}

// The body is read to its end and dropped; only the status is reported.
std::size_t onBodyData(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// OpenSSL's verification results (X509_V_ERR_*) that name a cause the user can act on.
std::optional<CertificateCause> verificationCause(long result) {
  switch (result) {
    case 2:   // unable to get issuer certificate
    case 18:  // self-signed certificate
    case 19:  // self-signed certificate in the chain
    case 20:  // unable to get local issuer certificate
    case 21:  // unable to verify the first certificate
      return CertificateCause::UnknownAuthority;
    case 9:   // not yet valid
    case 10:  // expired
      return CertificateCause::OutsideValidity;
    case 23:  // revoked
      return CertificateCause::Revoked;
    case 62:  // host name mismatch
    case 64:  // IP address mismatch
      return CertificateCause::NameMismatch;
    default:
      return std::nullopt;
  }
}

[[noreturn]] void fail(CURLcode code, const char* detail, long verifyResult = 0) {
  std::string message = std::string(curl_easy_strerror(code)) + (detail[0] ? std::string(": ") + detail : "");
  if (code == CURLE_PEER_FAILED_VERIFICATION) {
    if (std::optional<CertificateCause> cause = verificationCause(verifyResult)) {
      throw HttpCertificateFailure(*cause, message);
    }
    // The chain passed and curl's own host name check did not.
    if (verifyResult == 0) throw HttpCertificateFailure(CertificateCause::NameMismatch, message);
  }
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      throw HttpTimeoutFailure(message);
    case CURLE_URL_MALFORMAT:
      throw HttpArgumentFailure(message);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
      throw HttpTlsFailure(message);
    // The URL's scheme was checked before; here curl means an answer in no HTTP it accepts.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
    case CURLE_TOO_MANY_REDIRECTS:
      throw HttpProtocolFailure(message);
    default:
      throw HttpConnectionFailure(message);
  }
}

template <typename Value>
void set(CURL* handle, CURLoption option, Value value) {
  if (CURLcode code = curl_easy_setopt(handle, option, value); code != CURLE_OK) fail(code, "setting an option");
}

// The exchange's limits as curl has them (see http_limits.h for how they map).
void setLimits(CURL* handle, const HttpLimits& limits, std::chrono::milliseconds remaining) {
  set(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(remaining.count()));
  set(handle, CURLOPT_CONNECTTIMEOUT_MS,
      static_cast<long>(std::min(limits.resolve + limits.connect, remaining).count()));
  auto stall = std::chrono::ceil<std::chrono::seconds>(std::max(limits.send, limits.receive));
  set(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  set(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::max<std::int64_t>(stall.count(), 1)));
}

}  // namespace

struct HttpTransport::Impl {
  std::unique_ptr<CURL, EasyHandleDeleter> handle;
  HttpLimits limits;
  ExchangeDeadline deadline;
};

HttpTransport::HttpTransport(const HttpLimits& limits)
    : impl_(std::make_unique<Impl>(Impl{nullptr, limits, ExchangeDeadline(limits.total)})) {
  initialiseCurlOnce();
  impl_->handle.reset(curl_easy_init());
  if (!impl_->handle) throw HttpConnectionFailure("curl_easy_init failed");
}

HttpTransport::~HttpTransport() = default;

HopResponse HttpTransport::perform(const PreparedRequest& request) {
  CURL* handle = impl_->handle.get();
  // Options from the previous hop must not leak into this one; live connections survive it.
  curl_easy_reset(handle);

  const std::string url = request.url.toString();
  set(handle, CURLOPT_URL, url.c_str());
  set(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  set(handle, CURLOPT_FOLLOWLOCATION, 0L);
  // HTTP/2 over TLS would change framing from what WinHTTP sends by default; stay on 1.1.
  set(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // Timeouts through signals would hit whatever thread the signal lands on.
  set(handle, CURLOPT_NOSIGNAL, 1L);
  setLimits(handle, impl_->limits, impl_->deadline.remaining());
  // Proxies from the environment apply (as the system's do for WinHTTP), but never to this
  // machine's own addresses, by the rule that lets them be reached over plain http (url.h): a
  // list of names would miss 127.0.0.2 or [0::1], and send them to the proxy in the clear.
  set(handle, CURLOPT_NOPROXY, request.url.loopback() ? "*" : "localhost,127.0.0.1,::1");

  const bool sendsBody = !((request.method == "GET" || request.method == "HEAD") && request.body.empty());
  if (!sendsBody && request.method == "GET") {
    set(handle, CURLOPT_HTTPGET, 1L);
  } else if (!sendsBody) {
    set(handle, CURLOPT_NOBODY, 1L);
  } else {
    // POSTFIELDS with an explicit size sends a Content-Length and the body in one piece.
    set(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    set(handle, CURLOPT_POSTFIELDS, request.body.data());
    if (request.method != "POST") set(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }

  HeaderList headers;
  for (const auto& [name, value] : request.headers) {
    // "Name:" with nothing after it tells curl to remove a header; "Name;" sends it empty.
    append(headers, value.empty() ? name + ";" : name + ": " + value);
  }
  // curl adds these unless told not to; an empty value removes them. The caller's own wins.
  if (!hasHeader(request.headers, "expect")) append(headers, "Expect:");
  if (!hasHeader(request.headers, "accept")) append(headers, "Accept:");
  if (sendsBody && !hasHeader(request.headers, "content-type")) append(headers, "Content-Type:");
  set(handle, CURLOPT_HTTPHEADER, headers.get());

  ResponseHead head;
  set(handle, CURLOPT_HEADERFUNCTION, &onHeaderLine);
  set(handle, CURLOPT_HEADERDATA, &head);
  set(handle, CURLOPT_WRITEFUNCTION, &onBodyData);
  char error[CURL_ERROR_SIZE] = {};
  set(handle, CURLOPT_ERRORBUFFER, error);

  CURLcode code = curl_easy_perform(handle);
  // The options point at locals of this call; unhook them before they go.
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
  if (code != CURLE_OK) {
    long verifyResult = 0;
    curl_easy_getinfo(handle, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
    fail(code, error, verifyResult);
  }

  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return HopResponse{static_cast<int>(status), std::move(head.location)};
}

}  // namespace engine::io
