// What a Windows test changes in the current user's settings of its Wine prefix, each put back
// as it was when the object goes: the Internet settings' proxy (manual, PAC) and a root
// certificate in the user's store.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <optional>
#include <string>

namespace engine::io::testing {

// The user's proxy settings as the Internet settings dialog writes them: the connection's
// settings record (DefaultConnectionSettings, which WinHttpGetIEProxyConfigForCurrentUser
// reads) and the values beside it. Auto-detection is off: a test never looks for WPAD.
class UserProxySettings {
 public:
  struct Choice {
    std::string proxy;          // "host:port", or empty for none
    std::string bypass;         // the bypass list
    std::string autoConfigUrl;  // the PAC script's URL, or empty
  };
  explicit UserProxySettings(const Choice& choice);
  UserProxySettings(const UserProxySettings&) = delete;
  UserProxySettings& operator=(const UserProxySettings&) = delete;
  ~UserProxySettings();

 private:
  std::optional<std::string> savedRecord_;
};

// A root certificate (DER file) in the current user's root store, written as the store keeps
// it in the registry (the certificate property under its SHA-1 thumbprint). Add it before the
// process's first TLS: Wine's crypt32 reads the root store once per process, and an addition
// through crypt32 reaches only the copy it has read.
class TrustedTestRoot {
 public:
  explicit TrustedTestRoot(const std::string& derPath);
  TrustedTestRoot(const TrustedTestRoot&) = delete;
  TrustedTestRoot& operator=(const TrustedTestRoot&) = delete;
  ~TrustedTestRoot();
  bool added() const { return added_; }

 private:
  std::wstring key_;
  bool added_ = false;
};

}  // namespace engine::io::testing

#endif
