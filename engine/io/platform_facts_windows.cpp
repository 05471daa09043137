#include <io/platform_facts.h>

#include <base/win32/handles.h>
#include <io/windows_support.h>
#include <io/windows_version_text.h>

#include <stdexcept>
#include <vector>

namespace engine::io {

namespace {

std::string withoutLongPathPrefix(std::wstring path) {
  // GetFinalPathNameByHandleW answers in the "\\?\" form; "\\?\UNC\server" is "\\server".
  if (path.starts_with(L"\\\\?\\UNC\\")) return fromWide(L"\\\\" + path.substr(8));
  if (path.starts_with(L"\\\\?\\")) return fromWide(path.substr(4));
  return fromWide(path);
}

std::wstring registryString(HKEY root, const wchar_t* key, const wchar_t* name) {
  wchar_t buffer[256] = {};
  DWORD size = sizeof buffer;
  if (RegGetValueW(root, key, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) return L"";
  return buffer;
}

}  // namespace

std::string executablePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  while (true) {
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) throw std::runtime_error("GetModuleFileNameW: " + windowsErrorText(GetLastError()));
    if (length < buffer.size()) break;
    buffer.resize(buffer.size() * 2);  // truncated: the path is longer than MAX_PATH
  }
  // The module's name may go through links and 8.3 names; the open file's final path does not.
  win32::UniqueHandle file(CreateFileW(buffer.data(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return fromWide(buffer.data());
  DWORD length = GetFinalPathNameByHandleW(file.get(), nullptr, 0, FILE_NAME_NORMALIZED);
  std::wstring resolved(length, L'\0');
  length = GetFinalPathNameByHandleW(file.get(), resolved.data(), length, FILE_NAME_NORMALIZED);
  if (length == 0 || length >= resolved.size()) return fromWide(buffer.data());
  resolved.resize(length);
  return withoutLongPathPrefix(resolved);
}

std::string hostName() {
  // Per process by definition, so a function-local static (initialised once, thread-safely)
  // is the right home for it rather than state passed around.
  static const std::string name = [] {
    wchar_t buffer[256] = {};
    DWORD size = 256;
    if (!GetComputerNameExW(ComputerNameDnsHostname, buffer, &size)) {
      throw std::runtime_error("GetComputerNameExW: " + windowsErrorText(GetLastError()));
    }
    return fromWide(std::wstring(buffer, size));
  }();
  return name;
}

std::string osVersionText() {
  // Per process, like the host name above.
  static const std::string text = [] {
    // RtlGetVersion reports the real version; GetVersionEx is shimmed by the application's
    // manifest and may answer 6.2 on any later system.
    using RtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    auto query = reinterpret_cast<RtlGetVersion>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!query || query(&version) != 0) throw std::runtime_error("RtlGetVersion is not available");
    const std::wstring product =
        registryString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"ProductName");
    std::string productName;
    try {
      productName = fromWide(product);
    } catch (const std::exception&) {
      // A name that is not valid UTF-16 is no name: the generation and the build remain.
    }
    return windowsVersionText({.major = version.dwMajorVersion,
                               .minor = version.dwMinorVersion,
                               .build = version.dwBuildNumber,
                               .productName = productName});
  }();
  return text;
}

Environment processEnvironment() {
  Environment environment;
  wchar_t* block = GetEnvironmentStringsW();
  if (!block) return environment;
  for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
    std::wstring_view text(entry);
    // Entries such as "=C:=C:\dir" are the per-drive current directories that cmd.exe keeps.
    // They are kept too, under the name "=C:", so that a child gets them as Windows hands them
    // on: the name ends at the first "=" after its first character.
    std::size_t equals = text.find(L'=', 1);
    if (equals == std::wstring_view::npos) continue;
    try {
      environment.emplace(fromWide(text.substr(0, equals)), fromWide(text.substr(equals + 1)));
    } catch (const std::exception&) {
      // A variable that is not valid UTF-16 cannot be carried as UTF-8; it is left out.
    }
  }
  FreeEnvironmentStringsW(block);
  return environment;
}

LocalDateTime localNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return LocalDateTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

}  // namespace engine::io
