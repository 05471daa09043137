// The failures of an HTTP exchange, one type per cause, each of its own kind (its stable name
// here), safe to show by its kind (the message may hold addresses and system texts, for
// diagnostics):
//
//   HttpArgumentFailure   "ArgumentError"       a URL that cannot be parsed or used (scheme
//                                               other than http/https, credentials in it,
//                                               bad port), or a method or header that cannot
//                                               be sent as given
//   HttpConnectionFailure "SocketException"     name resolution, connecting, the connection
//                                               dropped
//   HttpTimeoutFailure    "TimeoutException"    one of the exchange's limits (http_limits.h)
//                                               passed: a stall or the total; a kind of
//                                               HttpConnectionFailure
//   HttpTlsFailure        "HandshakeException"  the TLS handshake failed, or the certificate was
//                                               refused for a cause not named below
//   HttpCertificateFailure                      a kind of HttpTlsFailure: the certificate was
//                                               refused for a cause the user can act on, one
//                                               kind per cause (CertificateCause below)
//   HttpProtocolFailure   "HttpException"       the server's answer is not valid HTTP
//   HttpProxyAuthenticationFailure              the proxy asked for a sign-in (407) that the
//                         "ProxyAuthenticationException"  client could not give: it offered no
//                                               scheme signed in as the logged-on user, or it
//                                               refused that sign-in
#pragma once

#include <runtime/failure.h>

namespace engine::io {

class HttpArgumentFailure : public ToolkitFailure {
 public:
  explicit HttpArgumentFailure(const std::string& message) : ToolkitFailure(FailureKind::Argument, message) {}
};

class HttpConnectionFailure : public ToolkitFailure {
 public:
  explicit HttpConnectionFailure(const std::string& message) : ToolkitFailure(FailureKind::Connection, message) {}

 protected:
  HttpConnectionFailure(FailureKind kind, const std::string& message) : ToolkitFailure(kind, message) {}
};

class HttpTimeoutFailure : public HttpConnectionFailure {
 public:
  explicit HttpTimeoutFailure(const std::string& message) : HttpConnectionFailure(FailureKind::Timeout, message) {}
};

class HttpTlsFailure : public ToolkitFailure {
 public:
  explicit HttpTlsFailure(const std::string& message) : ToolkitFailure(FailureKind::Tls, message) {}

 protected:
  HttpTlsFailure(FailureKind kind, const std::string& message) : ToolkitFailure(kind, message) {}
};

// Why a server's certificate was refused, as far as the user can act on it: a company root to
// install, a clock to set, an address to correct, a server to replace.
enum class CertificateCause {
  UnknownAuthority,  // self-signed, or issued by an authority the system does not trust
  OutsideValidity,   // expired, or not yet valid
  NameMismatch,      // issued for another host name
  Revoked,           // revoked by its issuer
};

class HttpCertificateFailure : public HttpTlsFailure {
 public:
  HttpCertificateFailure(CertificateCause cause, const std::string& message)
      : HttpTlsFailure(kindOf(cause), message), cause_(cause) {}
  CertificateCause cause() const noexcept { return cause_; }

  static FailureKind kindOf(CertificateCause cause) {
    switch (cause) {
      case CertificateCause::UnknownAuthority:
        return FailureKind::CertificateAuthority;
      case CertificateCause::OutsideValidity:
        return FailureKind::CertificateValidity;
      case CertificateCause::NameMismatch:
        return FailureKind::CertificateName;
      case CertificateCause::Revoked:
        return FailureKind::CertificateRevoked;
    }
    return FailureKind::Tls;
  }

 private:
  CertificateCause cause_;
};

class HttpProtocolFailure : public ToolkitFailure {
 public:
  explicit HttpProtocolFailure(const std::string& message) : ToolkitFailure(FailureKind::Protocol, message) {}
};

class HttpProxyAuthenticationFailure : public ToolkitFailure {
 public:
  explicit HttpProxyAuthenticationFailure(const std::string& message)
      : ToolkitFailure(FailureKind::ProxyAuthentication, message) {}
};

}  // namespace engine::io
