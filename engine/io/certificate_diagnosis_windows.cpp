/*
 * Performs just enough of a TLS handshake to obtain the server's certificate, then judges it with
 * the Windows chain engine. diagnoseCertificate runs the steps in order: start Winsock, connect
 * directly or to the proxy, open the tunnel if there is one, take the certificate through Schannel
 * and pass it to judge. A step that cannot be completed ends the run with a default diagnosis,
 * whose finding is Unknown. Sockets, contexts and chains sit in small owners that release them on
 * every return path.
 */
#include <io/certificate_diagnosis.h>

#include <io/windows_support.h>

#include <winsock2.h>
#include <ws2tcpip.h>
#define SECURITY_WIN32
#include <schannel.h>
#include <security.h>
#include <wincrypt.h>

#include <memory>
#include <string>
#include <vector>

namespace engine::io {

namespace {

// Pairs a successful WSAStartup with one WSACleanup. It must outlive the sockets, so
// diagnoseCertificate declares it before its Socket.
class WinsockSession {
 public:
  WinsockSession() { started_ = WSAStartup(MAKEWORD(2, 2), &data_) == 0; }
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;
  ~WinsockSession() {
    if (started_) WSACleanup();
  }
  bool started() const { return started_; }

 private:
  WSADATA data_{};
  bool started_ = false;
};

class Socket {
 public:
  Socket() = default;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
  }

  // Tries each resolved address in turn, IPv6 or IPv4, and keeps the first that connects. Meant
  // for one call per object: a second would overwrite an open handle.
  bool connectTo(const std::string& host, int port, std::chrono::milliseconds limit) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return false;
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);
    for (addrinfo* address = found; address; address = address->ai_next) {
      socket_ = ::socket(address->ai_family, address->ai_socktype, address->ai_protocol);
      if (socket_ == INVALID_SOCKET) continue;
      // The whole diagnosis is bounded: each read and write waits at most the limit.
      const DWORD milliseconds = static_cast<DWORD>(limit.count());
      setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&milliseconds), sizeof milliseconds);
      setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&milliseconds), sizeof milliseconds);
      if (::connect(socket_, address->ai_addr, static_cast<int>(address->ai_addrlen)) == 0) return true;
      closesocket(socket_);
      // Reset so that the destructor does not close the same handle again when no address is left.
      socket_ = INVALID_SOCKET;
    }
    return false;
  }
  // send may take only part of the data, so the loop advances by what was accepted until nothing
  // remains.
  bool sendAll(const char* data, std::size_t size) {
    while (size > 0) {
      const int sent = ::send(socket_, data, static_cast<int>(size), 0);
      if (sent <= 0) return false;
      data += sent;
      size -= static_cast<std::size_t>(sent);
    }
    return true;
  }
  // Appends what came; false when nothing did (closed, failed or out of time).
  bool receiveMore(std::string& into) {
    char buffer[8192];
    const int count = ::recv(socket_, buffer, sizeof buffer, 0);
    if (count <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(count));
    return true;
  }

 private:
  SOCKET socket_ = INVALID_SOCKET;
};

enum class Tunnel { Open, SignInRequired, Refused };

// The proxy's tunnel to the server: its answer must be 2xx, and nothing may follow it before
// the server's first TLS bytes. No credentials go with it.
Tunnel openTunnel(Socket& socket, const Url& url) {
  const std::string authority = url.hostForUrl() + ":" + std::to_string(url.port);
  const std::string connect = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n\r\n";
  if (!socket.sendAll(connect.data(), connect.size())) return Tunnel::Refused;
  std::string answer;
  while (answer.find("\r\n\r\n") == std::string::npos) {
    // The size is tested before each read of at most 8192 bytes, so a proxy that never ends its
    // headers is dropped once the answer exceeds 16384 bytes, at 24576 at the latest.
    if (answer.size() > 16384 || !socket.receiveMore(answer)) return Tunnel::Refused;
  }
  // In "HTTP/1.1 200" the version fills offsets 0 to 7 and the status code 9 to 11, hence at least
  // 12 bytes and the reads at offset 9 below.
  if (answer.size() < 12 || !answer.starts_with("HTTP/1.")) return Tunnel::Refused;
  if (answer.compare(9, 3, "407") == 0) return Tunnel::SignInRequired;
  return answer[9] == '2' ? Tunnel::Open : Tunnel::Refused;
}

// The flag records whether the handle was really acquired; a zeroed handle must not be passed to
// the release function. ContextHandle follows the same pattern.
struct CredentialsHandle {
  CredHandle handle{};
  bool held = false;
  ~CredentialsHandle() {
    if (held) FreeCredentialsHandle(&handle);
  }
};
struct ContextHandle {
  CtxtHandle handle{};
  bool held = false;
  ~ContextHandle() {
    if (held) DeleteSecurityContext(&handle);
  }
};
struct CertificateHolder {
  PCCERT_CONTEXT certificate = nullptr;
  ~CertificateHolder() {
    if (certificate) CertFreeCertificateContext(certificate);
  }
};
struct ChainHolder {
  PCCERT_CHAIN_CONTEXT chain = nullptr;
  ~ChainHolder() {
    if (chain) CertFreeCertificateChain(chain);
  }
};

// The TLS handshake, with the certificate taken as it comes (validated below, not here).
PCCERT_CONTEXT serverCertificate(Socket& socket, const Url& url) {
  SCHANNEL_CRED settings{};
  settings.dwVersion = SCHANNEL_CRED_VERSION;
  // With manual validation Schannel completes the handshake even for a certificate it would
  // reject, which is the very case to be examined. The second flag keeps it from picking a client
  // certificate of the user's by itself.
  settings.dwFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
  CredentialsHandle credentials;
  wchar_t package[] = UNISP_NAME_W;
  if (AcquireCredentialsHandleW(nullptr, package, SECPKG_CRED_OUTBOUND, nullptr, &settings, nullptr, nullptr,
                                &credentials.handle, nullptr) != SEC_E_OK) {
    return nullptr;
  }
  credentials.held = true;

  std::wstring target = toWide(url.host);
  const DWORD wanted = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
                       ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM | ISC_REQ_MANUAL_CRED_VALIDATION;
  ContextHandle context;
  std::string received;
  // Each pass is one Schannel call, including those that only ask for more bytes; the cap keeps a
  // server from prolonging the exchange endlessly.
  for (int round = 0; round < 16; ++round) {
    // Schannel reports surplus input by turning the empty second buffer into SECBUFFER_EXTRA. The
    // first call passes no input at all, as there is no context yet.
    SecBuffer in[2] = {{static_cast<unsigned long>(received.size()), SECBUFFER_TOKEN, received.data()},
                       {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc inDescription{SECBUFFER_VERSION, 2, in};
    SecBuffer out[1] = {{0, SECBUFFER_TOKEN, nullptr}};
    SecBufferDesc outDescription{SECBUFFER_VERSION, 1, out};
    DWORD granted = 0;
    const SECURITY_STATUS status = InitializeSecurityContextW(
        &credentials.handle, context.held ? &context.handle : nullptr, target.data(), wanted, 0, 0,
        context.held ? &inDescription : nullptr, 0, &context.handle, &outDescription, &granted, nullptr);
    context.held =
        context.held || status == SEC_E_OK || status == SEC_I_CONTINUE_NEEDED || status == SEC_E_INCOMPLETE_MESSAGE;
    // Output is sent before the status is looked at, because the last round and a failing one may
    // carry a token too. Schannel allocated the buffer (ISC_REQ_ALLOCATE_MEMORY), so it is freed
    // before the early return.
    if (out[0].pvBuffer) {
      const bool sent =
          out[0].cbBuffer == 0 || socket.sendAll(static_cast<const char*>(out[0].pvBuffer), out[0].cbBuffer);
      FreeContextBuffer(out[0].pvBuffer);
      if (!sent) return nullptr;
    }
    if (status == SEC_E_OK) break;
    if (status == SEC_E_INCOMPLETE_MESSAGE) {
      // The bytes so far are kept and appended to: the next call needs the whole message from its
      // start.
      if (!socket.receiveMore(received)) return nullptr;
      continue;
    }
    if (status != SEC_I_CONTINUE_NEEDED) return nullptr;
    // What the server sent beyond this round's message starts the next one.
    received = in[1].BufferType == SECBUFFER_EXTRA ? received.substr(received.size() - in[1].cbBuffer) : std::string();
    // If 500 of 3000 bytes were left over, those last 500 go into the next round without a read,
    // which could otherwise wait for data the server has already sent.
    if (received.empty() && !socket.receiveMore(received)) return nullptr;
  }
  PCCERT_CONTEXT certificate = nullptr;
  // The query hands out a certificate reference of its own, which stays valid after the context is
  // deleted here; the caller must free it.
  if (!context.held ||
      QueryContextAttributesW(&context.handle, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &certificate) != SEC_E_OK) {
    return nullptr;
  }
  return certificate;
}

CertificateDiagnosis refused(CertificateCause cause) { return {CertificateFinding::Refused, cause}; }

// The chain as the system's engine builds it from its store, with or without revocation.
bool buildChain(PCCERT_CONTEXT certificate, DWORD flags, ChainHolder& chain) {
  LPSTR serverAuthentication = const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH);
  CERT_CHAIN_PARA parameters{};
  parameters.cbSize = sizeof parameters;
  parameters.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
  parameters.RequestedUsage.Usage.cUsageIdentifier = 1;
  parameters.RequestedUsage.Usage.rgpszUsageIdentifier = &serverAuthentication;
  // The certificate's own store is passed along because it holds the intermediates the server
  // sent, which the system's stores may lack.
  return CertGetCertificateChain(nullptr, certificate, nullptr, certificate->hCertStore, &parameters, flags, nullptr,
                                 &chain.chain);
}

// The first cause found wins: an expired certificate from an unknown root is reported as
// UnknownAuthority, not OutsideValidity.
CertificateDiagnosis judge(PCCERT_CONTEXT certificate, const Url& url) {
  // First the chain, its dates and the name, without revocation, which is judged on its own
  // below: a revocation server out of reach must not hide another cause.
  ChainHolder chain;
  if (!buildChain(certificate, 0, chain)) return {};
  const DWORD errors = chain.chain->TrustStatus.dwErrorStatus;
  if (errors & CERT_TRUST_IS_REVOKED) return refused(CertificateCause::Revoked);
  if (errors & (CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN | CERT_TRUST_IS_NOT_SIGNATURE_VALID |
                CERT_TRUST_IS_CYCLIC)) {
    return refused(CertificateCause::UnknownAuthority);
  }
  if (errors & CERT_TRUST_IS_NOT_TIME_VALID) return refused(CertificateCause::OutsideValidity);

  std::wstring name = toWide(url.host);
  SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
  ssl.cbSize = sizeof ssl;
  ssl.dwAuthType = AUTHTYPE_SERVER;
  ssl.pwszServerName = name.data();
  CERT_CHAIN_POLICY_PARA policy{};
  policy.cbSize = sizeof policy;
  policy.pvExtraPolicyPara = &ssl;
  CERT_CHAIN_POLICY_STATUS status{};
  status.cbSize = sizeof status;
  // The return value only tells whether the check could be made; the verdict is in status.dwError.
  if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain.chain, &policy, &status)) return {};
  switch (static_cast<HRESULT>(status.dwError)) {
    case S_OK:
      break;
    case CERT_E_CN_NO_MATCH:
      return refused(CertificateCause::NameMismatch);
    case CERT_E_EXPIRED:
    case CERT_E_VALIDITYPERIODNESTING:
      return refused(CertificateCause::OutsideValidity);
    case CRYPT_E_REVOKED:
      return refused(CertificateCause::Revoked);
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_CHAINING:
    case CERT_E_UNTRUSTEDTESTROOT:
      return refused(CertificateCause::UnknownAuthority);
    default:
      return {};
  }

  ChainHolder checked;
  if (!buildChain(certificate, CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT, checked)) return {};
  const DWORD revocation = checked.chain->TrustStatus.dwErrorStatus;
  // Revoked is tested before unknown, so one revoked certificate decides even when the status of
  // another in the chain could not be fetched.
  if (revocation & CERT_TRUST_IS_REVOKED) return refused(CertificateCause::Revoked);
  if (revocation & (CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION)) {
    return {CertificateFinding::RevocationUnknown, CertificateCause::Revoked};
  }
  return {CertificateFinding::Accepted, CertificateCause::UnknownAuthority};
}

}  // namespace

CertificateDiagnosis diagnoseCertificate(const Url& url, const std::string& proxy, std::chrono::milliseconds limit) {
  WinsockSession winsock;
  // A socket timeout of zero would mean waiting without end, so a limit that is not positive is
  // turned away.
  if (!winsock.started() || limit.count() <= 0) return {};
  Socket socket;
  if (proxy.empty()) {
    if (!socket.connectTo(url.host, url.port, limit)) return {};
  } else {
    // "proxy:8080" gives host "proxy" and port 8080; without a colon the port is 80. The last
    // colon is taken because an IPv6 host contains colons itself, and its brackets are removed
    // since getaddrinfo expects the bare address.
    const std::size_t colon = proxy.rfind(':');
    std::string host = colon == std::string::npos ? proxy : proxy.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const int port = colon == std::string::npos ? 80 : std::atoi(proxy.c_str() + colon + 1);
    if (!socket.connectTo(host, port, limit)) return {};
    switch (openTunnel(socket, url)) {
      case Tunnel::Open:
        break;
      case Tunnel::SignInRequired:
        return {CertificateFinding::ProxySignIn, CertificateCause::UnknownAuthority};
      case Tunnel::Refused:
        return {};
    }
  }
  // Takes ownership of the returned certificate, which must stay alive until judge has built both
  // chains from it.
  CertificateHolder certificate;
  certificate.certificate = serverCertificate(socket, url);
  if (!certificate.certificate) return {};
  return judge(certificate.certificate, url);
}

}  // namespace engine::io
