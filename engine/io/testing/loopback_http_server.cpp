// loopback_http_server: the HTTP server that the HTTP client's tests talk to, a real program on
// 127.0.0.1 so that native tests and Windows tests under Wine use the same one.
//
//   loopback_http_server <directory> [lifetime-seconds]
//
// It listens on nine ports chosen by the system and writes them to <directory>/ports.json:
//   "http"    the recording server (below);
//   "other"   the same on another port, i.e. another origin for redirect tests;
//   "https"   TLS with a self-signed certificate made at start-up, which clients must refuse;
//   "trusted", "expired", "wrongName"
//             TLS with certificates that a test root made at start-up issued: a sound one for
//             127.0.0.1, an expired one, and one for another name. The root's certificate is
//             <directory>/test_root.der, for a test to add to the system's store. These and
//             "https" answer "ok", and /redirect-to as "http" does;
//   "garbage" answers any connection with bytes that are not HTTP, then closes;
//   "silent"  reads the request and never answers;
//   "trickle" reads the request and answers one byte every 200 ms: a target starting with
//             "/head" gets its status line and headers so, any other its body (of 100000 bytes,
//             after a head sent at once).
// The last two hold a connection until the client closes it, or for a minute at most.
//
// Every request to "http" or "other" is appended to <directory>/requests.jsonl as it arrived:
// method, target (path and query), the header block as sent (names, order, case), the body.
// When a connection ends, a line says whether the client or the server closed it. The answer
// depends on the path:
//   /status/<code>                 that status
//   /delay/<ms>                    200 after that many milliseconds
//   /redirect/<n>?code=<c>         <c> (default 302) to /redirect/<n-1>, then 200 at n = 0
//   /redirect-to?code=<c>&url=<u>  <c> with Location <u>
//   anything else                  200
// The server ends when a file named "stop" appears in <directory> or the directory goes, when
// the process that started it has gone (its parent changes), or after its lifetime (default
// 600 s). Files serve under Wine too, where the server is reparented at once and a Windows
// pipe does not reach it as standard input. Once listening it lets go of its standard output
// and error, which it may share with the test: a test runner waits for those to close.
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace {

class RequestLog {
 public:
  explicit RequestLog(std::string path) : path_(std::move(path)) {}
  void write(const nlohmann::json& entry) {
    std::lock_guard lock(mutex_);
    std::ofstream(path_, std::ios::app | std::ios::binary)
        << entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  }

 private:
  std::mutex mutex_;
  std::string path_;
};

// A socket stream that keeps a copy of every byte it reads, so that the request can be logged
// exactly as it came rather than as the parser normalised it.
class RecordingStream : public httplib::Stream {
 public:
  explicit RecordingStream(int socket) : socket_(socket) {}
  bool is_readable() const override { return waitFor(POLLIN); }
  bool is_writable() const override { return waitFor(POLLOUT); }
  ssize_t read(char* ptr, size_t size) override {
    ssize_t count = ::recv(socket_, ptr, size, 0);
    if (count > 0) {
      std::lock_guard lock(mutex_);
      raw_.append(ptr, static_cast<std::size_t>(count));
    }
    return count;
  }
  ssize_t write(const char* ptr, size_t size) override { return ::send(socket_, ptr, size, MSG_NOSIGNAL); }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { address(::getpeername, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { address(::getsockname, ip, port); }
  socket_t socket() const override { return socket_; }

  // The bytes read since the last call: one request, since clients here do not pipeline.
  std::string takeRaw() {
    std::lock_guard lock(mutex_);
    return std::exchange(raw_, {});
  }

 private:
  bool waitFor(short events) const {
    pollfd fd{socket_, events, 0};
    return ::poll(&fd, 1, 10000) > 0;
  }
  template <typename Query>
  void address(Query query, std::string& ip, int& port) const {
    sockaddr_in addr{};
    socklen_t length = sizeof addr;
    query(socket_, reinterpret_cast<sockaddr*>(&addr), &length);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
    ip = text;
    port = ntohs(addr.sin_port);
  }

  int socket_;
  std::mutex mutex_;
  std::string raw_;
};

class RecordingServer : public httplib::Server {
 public:
  int port = 0;  // for the log; set once bound

  explicit RecordingServer(RequestLog& log) : log_(log) {
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { answer(request, response); };
    Get(".*", handler);
    Post(".*", handler);
    Put(".*", handler);
    Patch(".*", handler);
    Delete(".*", handler);
    Options(".*", handler);
  }

 private:
  // Keep-alive by our own loop, so that the log can tell who ended the connection.
  bool process_and_close_socket(socket_t socket) override {
    RecordingStream stream(socket);
    std::string ip;
    int peerPort = 0;
    stream.get_remote_ip_and_port(ip, peerPort);
    {
      std::lock_guard lock(mutex_);
      streams_[peerPort] = &stream;
    }
    std::string closedBy = "server";
    int requests = 0;
    while (true) {
      pollfd fd{socket, POLLIN, 0};
      if (::poll(&fd, 1, 10000) <= 0) break;  // idle too long: the server closes
      char probe;
      if (::recv(socket, &probe, 1, MSG_PEEK) <= 0) {
        closedBy = "client";
        break;
      }
      bool connectionClosed = false;
      ++requests;
      if (!process_request(stream, false, connectionClosed, [](httplib::Request&) {}) || connectionClosed) break;
    }
    {
      std::lock_guard lock(mutex_);
      streams_.erase(peerPort);
    }
    log_.write({{"event", "closed"}, {"port", port}, {"requests", requests}, {"by", closedBy}});
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
    return true;
  }

  void answer(const httplib::Request& request, httplib::Response& response) {
    RecordingStream* stream = nullptr;
    {
      std::lock_guard lock(mutex_);
      auto found = streams_.find(request.remote_port);
      if (found != streams_.end()) stream = found->second;
    }
    std::string raw = stream ? stream->takeRaw() : std::string();
    std::string head = raw.substr(0, raw.find("\r\n\r\n"));
    nlohmann::json names = nlohmann::json::array();
    for (std::size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
      std::size_t colon = head.find(':', at + 2);
      if (colon != std::string::npos) names.push_back(head.substr(at + 2, colon - at - 2));
    }
    std::string target = request.target;
    log_.write({{"event", "request"},
                {"port", port},
                {"method", request.method},
                {"target", target},
                {"head", head},
                {"headerNames", names},
                {"body", request.body}});

    const std::string& path = request.path;
    auto code = [&](int fallback) {
      return request.has_param("code") ? std::stoi(request.get_param_value("code")) : fallback;
    };
    response.set_content("ok\n", "text/plain");
    if (path.starts_with("/status/")) {
      response.status = std::stoi(path.substr(8));
    } else if (path.starts_with("/delay/")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoll(path.substr(7))));
    } else if (path.starts_with("/redirect/")) {
      int left = std::stoi(path.substr(10));
      if (left > 0) {
        response.status = code(302);
        response.set_header("Location", "/redirect/" + std::to_string(left - 1) + "?code=" + std::to_string(code(302)));
      }
    } else if (path == "/redirect-to") {
      response.status = code(302);
      response.set_header("Location", request.get_param_value("url"));
    }
  }

  RequestLog& log_;
  std::mutex mutex_;
  std::map<int, RecordingStream*> streams_;
};

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
}

// The test root that a test may add to the system's store, and the certificates it issues,
// made in memory so that no key file is ever written. The root's own certificate (public) is
// written beside the ports, as DER, for the test to install.
struct TestAuthority {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* root = X509_new();

  TestAuthority() {
    X509_set_version(root, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(root), 100);
    X509_gmtime_adj(X509_getm_notBefore(root), -3600);
    X509_gmtime_adj(X509_getm_notAfter(root), 2 * 24 * 3600);
    X509_set_pubkey(root, key);
    X509_NAME* name = X509_get_subject_name(root);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Tarvik Test Root"), -1,
                               -1, 0);
    X509_set_issuer_name(root, name);
    addExtension(root, root, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(root, root, NID_key_usage, "critical,keyCertSign,cRLSign");
    X509_sign(root, key, EVP_sha256());
  }

  // A server certificate for `names` (a subjectAltName value), valid from `from` to `until`
  // seconds from now.
  std::pair<X509*, EVP_PKEY*> issue(const char* commonName, const char* names, long from, long until, long serial) {
    EVP_PKEY* leafKey = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), from);
    X509_gmtime_adj(X509_getm_notAfter(cert), until);
    X509_set_pubkey(cert, leafKey);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(cert, X509_get_subject_name(root));
    addExtension(cert, root, NID_subject_alt_name, names);
    addExtension(cert, root, NID_basic_constraints, "CA:FALSE");
    addExtension(cert, root, NID_ext_key_usage, "serverAuth");
    X509_sign(cert, key, EVP_sha256());
    return {cert, leafKey};
  }

  void writeRoot(const std::filesystem::path& path) const {
    unsigned char* der = nullptr;
    const int length = i2d_X509(root, &der);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
  }
};

// Any request gets 200 "ok", or for /redirect-to?code=<c>&url=<u> the redirect it names: over a
// trusted certificate, a redirect from https to http is a real exchange. Each request is logged
// as it was parsed (method, target, body), so that a test sees what came through a proxy's tunnel.
void answerOk(httplib::SSLServer& server, RequestLog& log, const int& port) {
  auto ok = [&log, &port](const httplib::Request& request, httplib::Response& response) {
    log.write({{"event", "request"},
               {"port", port},
               {"method", request.method},
               {"target", request.target},
               {"body", request.body}});
    if (request.path == "/redirect-to") {
      response.status = request.has_param("code") ? std::stoi(request.get_param_value("code")) : 302;
      response.set_header("Location", request.get_param_value("url"));
      return;
    }
    response.set_content("ok\n", "text/plain");
  };
  server.Get(".*", ok);
  server.Post(".*", ok);
}

// A self-signed certificate for 127.0.0.1, made in memory so that no key file is ever written.
std::pair<X509*, EVP_PKEY*> selfSignedCertificate() {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* cert = X509_new();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509_sign(cert, key, EVP_sha256());
  return {cert, key};
}

int listenRaw(int& port) {
  int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(socket, 16);
  socklen_t length = sizeof addr;
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&addr), &length);
  port = ntohs(addr.sin_port);
  return socket;
}

// Reads what the client sends first (its request) and returns it, or "" when it closed.
std::string readRequestHead(int connection) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    pollfd fd{connection, POLLIN, 0};
    if (::poll(&fd, 1, 10000) <= 0) break;
    ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
    if (count <= 0) return "";
    head.append(buffer, static_cast<std::size_t>(count));
  }
  return head;
}

// Waits up to `milliseconds` for the client to close its end, dropping whatever else it sends
// (the rest of a request body). True once it has closed.
bool waitForClose(int connection, int milliseconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd fd{connection, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[4096];
    if (::recv(connection, buffer, sizeof buffer, 0) <= 0) return true;
  }
}

void answerSilently(int connection) {
  if (!readRequestHead(connection).empty()) (void)waitForClose(connection, 60000);
  ::close(connection);
}

void answerByTrickle(int connection) {
  std::string request = readRequestHead(connection);
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nContent-Type: text/plain\r\n\r\n";
  const bool trickleHead = request.find(" /head") != std::string::npos;
  std::string pending = trickleHead ? head : std::string(100000, 'x');
  if (!request.empty() && (trickleHead || ::send(connection, head.data(), head.size(), MSG_NOSIGNAL) > 0)) {
    // 300 bytes at most: a minute.
    for (std::size_t at = 0; at < pending.size() && at < 300; ++at) {
      if (::send(connection, &pending[at], 1, MSG_NOSIGNAL) <= 0 || waitForClose(connection, 200)) break;
    }
  }
  ::close(connection);
}

// A raw server that gives each connection a thread running `answer`.
void serveRaw(int listener, void (*answer)(int)) {
  std::thread([listener, answer] {
    while (true) {
      int connection = ::accept(listener, nullptr, nullptr);
      if (connection < 0) return;
      std::thread(answer, connection).detach();
    }
  }).detach();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <directory> [lifetime-seconds]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path directory = argv[1];
  const int lifetime = argc > 2 ? std::stoi(argv[2]) : 600;
  RequestLog log((directory / "requests.jsonl").string());

  RecordingServer http(log);
  RecordingServer other(log);
  auto [cert, key] = selfSignedCertificate();
  httplib::SSLServer https(cert, key);
  int httpsPort = 0;
  answerOk(https, log, httpsPort);
  // Issued by the test root: trusted once a test adds it to the store, and then refused only
  // for their own fault. Both name forms of the address, since WinHTTP matches a DNS entry
  // where OpenSSL wants an IP entry.
  TestAuthority authority;
  authority.writeRoot(directory / "test_root.der");
  const char* here = "IP:127.0.0.1,DNS:127.0.0.1,DNS:workspace.tarvik.test";
  auto [trustedCert, trustedKey] = authority.issue("127.0.0.1", here, -3600, 24 * 3600, 2);
  auto [expiredCert, expiredKey] = authority.issue("127.0.0.1", here, -30 * 24 * 3600, -24 * 3600, 3);
  auto [elsewhereCert, elsewhereKey] =
      authority.issue("other.tarvik.test", "DNS:other.tarvik.test", -3600, 24 * 3600, 4);
  httplib::SSLServer trusted(trustedCert, trustedKey);
  httplib::SSLServer expired(expiredCert, expiredKey);
  httplib::SSLServer wrongName(elsewhereCert, elsewhereKey);
  int trustedPort = 0, expiredPort = 0, wrongNamePort = 0;
  answerOk(trusted, log, trustedPort);
  answerOk(expired, log, expiredPort);
  answerOk(wrongName, log, wrongNamePort);

  const int httpPort = http.port = http.bind_to_any_port("127.0.0.1");
  const int otherPort = other.port = other.bind_to_any_port("127.0.0.1");
  httpsPort = https.bind_to_any_port("127.0.0.1");
  trustedPort = trusted.bind_to_any_port("127.0.0.1");
  expiredPort = expired.bind_to_any_port("127.0.0.1");
  wrongNamePort = wrongName.bind_to_any_port("127.0.0.1");
  int garbagePort = 0;
  const int garbage = listenRaw(garbagePort);
  int silentPort = 0;
  const int silent = listenRaw(silentPort);
  int tricklePort = 0;
  const int trickle = listenRaw(tricklePort);
  if (httpPort <= 0 || otherPort <= 0 || httpsPort <= 0 || trustedPort <= 0 || expiredPort <= 0 || wrongNamePort <= 0 ||
      garbage < 0 || silent < 0 || trickle < 0) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
    return 1;
  }

  std::thread([&] { http.listen_after_bind(); }).detach();
  std::thread([&] { other.listen_after_bind(); }).detach();
  std::thread([&] { https.listen_after_bind(); }).detach();
  for (httplib::SSLServer* server : {&trusted, &expired, &wrongName}) {
    std::thread([server] { server->listen_after_bind(); }).detach();
  }
  std::thread([garbage] {
    while (true) {
      int connection = ::accept(garbage, nullptr, nullptr);
      if (connection < 0) return;
      char buffer[4096];
      pollfd fd{connection, POLLIN, 0};
      if (::poll(&fd, 1, 2000) > 0) (void)::recv(connection, buffer, sizeof buffer, 0);
      const char reply[] = "this is not HTTP at all\r\n\r\n";
      (void)::send(connection, reply, sizeof reply - 1, MSG_NOSIGNAL);
      ::close(connection);
    }
  }).detach();
  serveRaw(silent, answerSilently);
  serveRaw(trickle, answerByTrickle);

  // Written under another name and renamed, so that a reader never sees half of it.
  nlohmann::json ports{{"http", httpPort},       {"other", otherPort},     {"https", httpsPort},
                       {"garbage", garbagePort}, {"silent", silentPort},   {"trickle", tricklePort},
                       {"trusted", trustedPort}, {"expired", expiredPort}, {"wrongName", wrongNamePort}};
  std::ofstream(directory / "ports.json.tmp") << ports.dump();
  std::filesystem::rename(directory / "ports.json.tmp", directory / "ports.json");

  const int quiet = ::open("/dev/null", O_WRONLY);
  ::dup2(quiet, 1);
  ::dup2(quiet, 2);
  const pid_t parent = ::getppid();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(lifetime);
  while (std::filesystem::exists(directory) && !std::filesystem::exists(directory / "stop") && ::getppid() == parent &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Ending the process closes every socket; the worker threads need no orderly stop.
  std::fflush(nullptr);
  std::_Exit(0);
}
