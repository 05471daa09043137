// LoopbackServer: starts the loopback_http_server program for one test (or benchmark) and
// reads what it recorded. Natively the program is a child of the test; under Wine the Windows
// test starts the same Linux program, which Wine runs as a Unix process.
//
// The server ends when this object goes (it writes the server's stop file) or when the test
// process dies (the server watches its parent).
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::io::testing {

class LoopbackServer {
 public:
  LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer();

  std::string url(std::string_view target) const { return onPort("http", http_, target); }
  std::string otherOriginUrl(std::string_view target) const { return onPort("http", other_, target); }
  std::string httpsUrl(std::string_view target) const { return onPort("https", https_, target); }
  // Issued by the server's test root (testRootPath): sound, expired, for another name.
  std::string trustedUrl(std::string_view target) const { return onPort("https", trusted_, target); }
  std::string expiredUrl(std::string_view target) const { return onPort("https", expired_, target); }
  std::string wrongNameUrl(std::string_view target) const { return onPort("https", wrongName_, target); }
  // The test root's certificate (DER), as this process names it.
  std::string testRootPath() const { return directory_ + "/test_root.der"; }
  std::string garbageUrl(std::string_view target) const { return onPort("http", garbage_, target); }
  std::string silentUrl(std::string_view target) const { return onPort("http", silent_, target); }
  std::string trickleUrl(std::string_view target) const { return onPort("http", trickle_, target); }
  int httpPort() const { return http_; }
  int otherPort() const { return other_; }

  // Every entry of the log so far: {"event": "request", ...} and {"event": "closed", ...}.
  std::vector<nlohmann::json> log() const;
  std::vector<nlohmann::json> requests() const;
  // Polls the log in real time until `done` holds for it or the limit passes.
  bool waitForLog(const std::function<bool(const std::vector<nlohmann::json>&)>& done,
                  std::chrono::milliseconds limit) const;

 private:
  static std::string onPort(std::string_view scheme, int port, std::string_view target) {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + std::string(target);
  }

  struct Process;
  std::string directory_;  // as this process names it
  std::unique_ptr<Process> process_;
  int http_ = 0;
  int other_ = 0;
  int https_ = 0;
  int garbage_ = 0;
  int silent_ = 0;
  int trickle_ = 0;
  int trusted_ = 0;
  int expired_ = 0;
  int wrongName_ = 0;
};

// The loopback proxy (tools/local_workspace/testing/loopback_proxy.py), started like the server:
// a company proxy that alone reaches the host names it maps to loopback addresses. `options`
// are its own (--map NAME=127.0.0.1:PORT, --pac FILE, --sign-in, --drip-connect).
class LoopbackProxy {
 public:
  explicit LoopbackProxy(const std::vector<std::string>& options);
  LoopbackProxy(const LoopbackProxy&) = delete;
  LoopbackProxy& operator=(const LoopbackProxy&) = delete;
  ~LoopbackProxy();

  int port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  // As this process names it, for a PAC script to be served (given with --pac).
  std::string directory() const { return directory_; }
  // {"event", "method", "target", "proxyAuthorization": [schemes]} per request, so far.
  std::vector<nlohmann::json> log() const;

 private:
  std::string directory_;
  int port_ = 0;
};

// The fake interpreter built beside the tests (see fake_interpreter.cpp), by full path.
std::string fakeInterpreterPath();

// A path as a program of the host names it: the Unix path under Wine, the path itself natively.
std::string hostPathOf(const std::string& path);

// A fresh, empty directory for one test's files.
std::string makeTemporaryDirectory();

}  // namespace engine::io::testing
