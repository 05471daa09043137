/*
 * Gives each failure kind the fixed text that diagnostics print. The results are string literals,
 * so a Failure can keep the view without owning a copy.
 */
#include "failure_kind.h"

namespace engine {

std::string_view kindName(FailureKind kind) noexcept {
  // There is no default case, so the compiler can warn when a new kind has no name here. The texts
  // don't follow the enumerators: Connection gives "SocketException" and Protocol gives
  // "HttpException", so don't derive one from the other.
  switch (kind) {
    case FailureKind::Timeout:
      return "TimeoutException";
    case FailureKind::Argument:
      return "ArgumentError";
    case FailureKind::Connection:
      return "SocketException";
    case FailureKind::Tls:
      return "HandshakeException";
    case FailureKind::CertificateAuthority:
      return "CertificateAuthorityException";
    case FailureKind::CertificateValidity:
      return "CertificateValidityException";
    case FailureKind::CertificateName:
      return "CertificateNameException";
    case FailureKind::CertificateRevoked:
      return "CertificateRevokedException";
    case FailureKind::ProxyAuthentication:
      return "ProxyAuthenticationException";
    case FailureKind::Protocol:
      return "HttpException";
    case FailureKind::Format:
      return "FormatException";
    case FailureKind::FileSystem:
      return "FileSystemException";
    case FailureKind::ProcessStart:
      return "ProcessException";
    case FailureKind::ProcessArgument:
      return "ProcessArgumentException";
    case FailureKind::BatchFile:
      return "BatchFileException";
    case FailureKind::ProcessWait:
      return "ProcessWaitException";
  }
  // Only a value cast from outside the enumeration gets here.
  return "";
}

}  // namespace engine
