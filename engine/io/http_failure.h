// The failures of an HTTP exchange, one type per cause, each with a short kind name that is
// stable and safe to show (the message may hold addresses and system texts, for diagnostics):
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
//   HttpTlsFailure        "HandshakeException"  the TLS handshake or the certificate check failed
//   HttpProtocolFailure   "HttpException"       the server's answer is not valid HTTP
#pragma once

#include "failure.h"

namespace engine::io {

class HttpArgumentFailure : public Failure {
 public:
  explicit HttpArgumentFailure(const std::string& message) : Failure("ArgumentError", message) {}
};

class HttpConnectionFailure : public Failure {
 public:
  explicit HttpConnectionFailure(const std::string& message) : Failure("SocketException", message) {}

 protected:
  HttpConnectionFailure(std::string kind, const std::string& message) : Failure(std::move(kind), message) {}
};

class HttpTimeoutFailure : public HttpConnectionFailure {
 public:
  explicit HttpTimeoutFailure(const std::string& message) : HttpConnectionFailure("TimeoutException", message) {}
};

class HttpTlsFailure : public Failure {
 public:
  explicit HttpTlsFailure(const std::string& message) : Failure("HandshakeException", message) {}
};

class HttpProtocolFailure : public Failure {
 public:
  explicit HttpProtocolFailure(const std::string& message) : Failure("HttpException", message) {}
};

}  // namespace engine::io
