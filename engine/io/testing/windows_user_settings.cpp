#ifdef _WIN32

#include <io/testing/windows_user_settings.h>

#include <base/read_file.h>

// After windows.h, which it needs.
#include <wincrypt.h>

#include <cstring>
#include <cwchar>

namespace engine::io::testing {

namespace {

constexpr wchar_t kConnections[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
constexpr wchar_t kRecord[] = L"DefaultConnectionSettings";

// The record's layout: its version (0x46), a change counter, the flags, then the proxy, the
// bypass list and the PAC URL, each as a length and its bytes, then fields that stay zero.
std::string connectionRecord(const UserProxySettings::Choice& choice) {
  constexpr DWORD kDirect = 0x1, kProxy = 0x2, kAutoConfigUrl = 0x4;
  DWORD flags = kDirect;
  if (!choice.proxy.empty()) flags |= kProxy;
  if (!choice.autoConfigUrl.empty()) flags |= kAutoConfigUrl;
  std::string record;
  auto putNumber = [&](DWORD value) { record.append(reinterpret_cast<const char*>(&value), sizeof value); };
  auto putText = [&](const std::string& text) {
    putNumber(static_cast<DWORD>(text.size()));
    record += text;
  };
  putNumber(0x46);
  putNumber(GetTickCount());
  putNumber(flags);
  putText(choice.proxy);
  putText(choice.bypass);
  putText(choice.autoConfigUrl);
  record.append(32, '\0');
  return record;
}

std::optional<std::string> readRecord() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kConnections, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD size = 0;
  std::optional<std::string> record;
  if (RegQueryValueExW(key, kRecord, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    std::string value(size, '\0');
    if (RegQueryValueExW(key, kRecord, nullptr, nullptr, reinterpret_cast<BYTE*>(value.data()), &size) ==
        ERROR_SUCCESS) {
      value.resize(size);
      record = value;
    }
  }
  RegCloseKey(key);
  return record;
}

void writeRecord(const std::optional<std::string>& record) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kConnections, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  if (record) {
    RegSetValueExW(key, kRecord, 0, REG_BINARY, reinterpret_cast<const BYTE*>(record->data()),
                   static_cast<DWORD>(record->size()));
  } else {
    RegDeleteValueW(key, kRecord);
  }
  RegCloseKey(key);
}

}  // namespace

UserProxySettings::UserProxySettings(const Choice& choice) : savedRecord_(readRecord()) {
  writeRecord(connectionRecord(choice));
}

// What the test found goes back; with nothing before, a record that says "direct" stays, so
// that no later test of the prefix looks for WPAD either.
UserProxySettings::~UserProxySettings() { writeRecord(savedRecord_ ? savedRecord_ : connectionRecord({})); }

TrustedTestRoot::TrustedTestRoot(const std::string& derPath) {
  const std::vector<std::uint8_t> der = base::readFileBytes(derPath).bytes;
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
  blob.append(der.begin(), der.end());
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  added_ = RegSetValueExW(key, L"Blob", 0, REG_BINARY, reinterpret_cast<const BYTE*>(blob.data()),
                          static_cast<DWORD>(blob.size())) == ERROR_SUCCESS;
  RegCloseKey(key);
}

TrustedTestRoot::~TrustedTestRoot() {
  if (!key_.empty()) RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str());
}

}  // namespace engine::io::testing

#endif
