// Why a server's certificate was refused, found out after WinHTTP refused it without saying
// (Wine reports every refusal as ERROR_WINHTTP_SECURE_CHANNEL_ERROR and never calls the
// secure-failure callback; Windows calls it, but a proxy's tunnel may hide it).
//
// It makes a TLS handshake of its own with the server, through the hop's proxy when there is
// one (CONNECT), takes the server's certificate without trusting it, and closes: no request and
// no byte of the caller's goes to a server whose certificate was refused. It then checks the
// certificate as WinHTTP does, with the system's chain engine and store (company roots
// included) and the SSL policy for the host name. Windows only; internal to engine/io.
//
// Its CONNECT also tells a proxy's 407 apart, which Wine's WinHTTP never reports: it takes the
// refused tunnel for the server's and fails the handshake.
#pragma once

#include <io/http_failure.h>
#include <io/url.h>

#include <chrono>
#include <optional>
#include <string>

namespace engine::io {

enum class CertificateFinding {
  Refused,            // with the cause below
  RevocationUnknown,  // sound but for its revocation, which its server could not tell
  Accepted,           // nothing wrong found: the refusal was the handshake's, not the certificate's
  ProxySignIn,        // the proxy refused the tunnel with 407: it wants a sign-in first
  Unknown,            // the diagnosis itself could not be made
};

struct CertificateDiagnosis {
  CertificateFinding finding = CertificateFinding::Unknown;
  CertificateCause cause = CertificateCause::UnknownAuthority;
};

// `proxy` is "host:port", or empty for a direct connection.
CertificateDiagnosis diagnoseCertificate(const Url& url, const std::string& proxy, std::chrono::milliseconds limit);

}  // namespace engine::io
