// The kinds of failure that the toolkit's services raise, one per cause a caller or a user can
// tell apart. A screen keys its words by the kind with a switch, so a kind added here without
// words of its own fails to compile there (-Wswitch), instead of reaching the user as a general
// word. The application's own failures have an enumeration of their own, in its layer.
#pragma once

#include <string_view>

namespace engine {

enum class FailureKind {
  Timeout,               // a time limit passed (withTimeout, an HTTP exchange's limits)
  Argument,              // a URL, method or header that cannot be parsed or sent as given
  Connection,            // name resolution, connecting, the connection dropped
  Tls,                   // the TLS handshake failed, or a certificate refused for another cause
  CertificateAuthority,  // a certificate from an authority the system does not trust
  CertificateValidity,   // a certificate expired, or not yet valid
  CertificateName,       // a certificate issued for another host name
  CertificateRevoked,    // a certificate revoked by its issuer
  ProxyAuthentication,   // the proxy wants a sign-in that the client cannot give
  Protocol,              // an answer that is not valid HTTP
  Format,                // text that is not well-formed UTF-8 (or UTF-16)
  FileSystem,            // the system refused a file system operation
  ProcessStart,          // a program not found, or that could not be executed
  ProcessArgument,       // a program name, argument or environment that cannot be handed over
  BatchFile,             // a batch file, never started (cmd.exe would read its arguments)
  ProcessWait,           // the system could not say how a child ended
};

// The kind's stable name ("SocketException"), which diagnostics carry; static text. The names
// are older than the enumeration and stay as they were, so logs read as before.
std::string_view kindName(FailureKind kind) noexcept;

}  // namespace engine
