// A refused certificate names its cause, and a root that the user's store holds is trusted, on
// the real TLS stack against the loopback server's certificates. A program of its own: Wine's
// chain engine reads the root store once per process, so the test root must be in the store
// before the first TLS connection of the process.
#include "headless_loop.h"
#include "http_client.h"
#include "loopback_server.h"
#include "run_to_end.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <wincrypt.h>
#endif

using engine::headless::HeadlessLoop;
using engine::io::sendHttpRequest;
using engine::io::testing::LoopbackServer;
using engine::io::testing::runToEnd;

#ifdef _WIN32
namespace {

// The loopback server's test root in the current user's root store for the test's life, as a
// company adds its own root: what the system's store holds is what WinHTTP trusts. Written as
// the store keeps it in the registry (the certificate property under its SHA-1 thumbprint), and
// before any TLS in the process: Wine's crypt32 reads the root store once per process, and an
// addition through crypt32 would reach only the copy that it has read.
class TrustedTestRoot {
 public:
  explicit TrustedTestRoot(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    const std::string der((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    BYTE thumbprint[20];
    DWORD size = sizeof thumbprint;
    if (der.empty() || !CryptHashCertificate(0, CALG_SHA1, 0, reinterpret_cast<const BYTE*>(der.data()),
                                             static_cast<DWORD>(der.size()), thumbprint, &size)) {
      return;
    }
    wchar_t name[41];
    for (int i = 0; i < 20; ++i) swprintf(name + 2 * i, 3, L"%02X", thumbprint[i]);
    key_ = std::wstring(L"Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\") + name;
    // One property: the certificate itself (CERT_CERT_PROP_ID, flags 1, its length, its bytes).
    std::string blob(12, '\0');
    const DWORD header[3] = {0x20, 1, static_cast<DWORD>(der.size())};
    std::memcpy(blob.data(), header, sizeof header);
    blob += der;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
      return;
    }
    added_ = RegSetValueExW(key, L"Blob", 0, REG_BINARY, reinterpret_cast<const BYTE*>(blob.data()),
                            static_cast<DWORD>(blob.size())) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  TrustedTestRoot(const TrustedTestRoot&) = delete;
  TrustedTestRoot& operator=(const TrustedTestRoot&) = delete;
  ~TrustedTestRoot() {
    if (!key_.empty()) RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str());
  }
  bool added() const { return added_; }

 private:
  std::wstring key_;
  bool added_ = false;
};

}  // namespace
#endif

TEST(CertificateCause, ARefusedCertificateNamesItsCauseAndAStoreRootIsTrusted) {
  LoopbackServer server;
  HeadlessLoop loop;
  struct Case {
    const char* what;
    std::string url;
    std::string kind;  // "" for a success
    bool needsTheTestRoot;
  };
  const Case cases[] = {
      {"self-signed", server.httpsUrl("/"), "CertificateAuthorityException", false},
      {"expired, from a trusted root", server.expiredUrl("/"), "CertificateValidityException", true},
      {"for another name, from a trusted root", server.wrongNameUrl("/"), "CertificateNameException", true},
      // No revocation server answers for the test root: the check fails open.
      {"sound, from a root in the user's store", server.trustedUrl("/"), "", true},
  };
#ifdef _WIN32
  TrustedTestRoot root(server.testRootPath());
  ASSERT_TRUE(root.added());
#endif
  for (const Case& c : cases) {
#ifndef _WIN32
    // curl trusts the system's bundle file, which a test has no business changing.
    if (c.needsTheTestRoot) continue;
#endif
    auto outcome = runToEnd(loop, sendHttpRequest({"POST", c.url, {{"authorization", "Bearer t"}}, "{}"}));
    EXPECT_EQ(outcome.kind(), c.kind) << c.what << ": " << outcome.message();
    if (c.kind.empty() && outcome.value) {
      EXPECT_EQ(outcome.value->status, 200) << c.what;
    }
  }
}
