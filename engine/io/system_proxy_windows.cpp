#include <io/system_proxy.h>

#include <base/win32/internet_handle.h>
#include <io/windows_support.h>

#include <winhttp.h>

#include <memory>

namespace engine::io {

namespace {

struct GlobalText {
  LPWSTR text = nullptr;
  GlobalText() = default;
  GlobalText(const GlobalText&) = delete;
  GlobalText& operator=(const GlobalText&) = delete;
  ~GlobalText() {
    if (text) GlobalFree(text);
  }
  std::string utf8() const { return text ? fromWide(text) : std::string(); }
};

// The user's Internet settings, as the system hands them over (strings it allocated).
struct UserProxySettings {
  bool autoDetect = false;
  GlobalText autoConfigUrl;
  GlobalText proxy;
  GlobalText bypass;
};

// What the system's PAC machinery says for the URL; nothing when it found no script or the
// script failed, which sends the caller on to the manual settings, as browsers do.
std::optional<ProxyRoute> automaticRoute(const UserProxySettings& settings, const Url& url) {
  if (!settings.autoDetect && !settings.autoConfigUrl.text) return std::nullopt;
  win32::UniqueInternetHandle session(
      WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return std::nullopt;
  // The PAC's own fetch is bounded like any exchange's first steps.
  WinHttpSetTimeouts(session.get(), 10000, 10000, 10000, 10000);
  WINHTTP_AUTOPROXY_OPTIONS options{};
  if (settings.autoConfigUrl.text) {
    options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = settings.autoConfigUrl.text;
  }
  if (settings.autoDetect) {
    options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
    options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  }
  // A PAC server that asks for a sign-in gets the logged-on user's, as the browser's fetch does.
  options.fAutoLogonIfChallenged = TRUE;
  const std::wstring target = toWide(url.toString());
  WINHTTP_PROXY_INFO info{};
  if (!WinHttpGetProxyForUrl(session.get(), target.c_str(), &options, &info)) return std::nullopt;
  GlobalText proxy, bypass;
  proxy.text = info.lpszProxy;
  bypass.text = info.lpszProxyBypass;
  if (info.dwAccessType == WINHTTP_ACCESS_TYPE_NO_PROXY || !proxy.text) return ProxyRoute::directly();
  if (bypassesProxy(bypass.utf8(), url)) return ProxyRoute::directly();
  return routeFromProxyList(proxy.utf8());
}

}  // namespace

ProxyRoute systemProxyRoute(const Url& url) {
  if (isLoopbackHost(url.host)) return ProxyRoute::directly();
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) return ProxyRoute::directly();
  UserProxySettings settings;
  settings.autoDetect = config.fAutoDetect;
  settings.autoConfigUrl.text = config.lpszAutoConfigUrl;
  settings.proxy.text = config.lpszProxy;
  settings.bypass.text = config.lpszProxyBypass;

  if (std::optional<ProxyRoute> automatic = automaticRoute(settings, url)) return *automatic;
  if (!settings.proxy.text) return ProxyRoute::directly();
  const std::optional<std::string> proxy = manualProxyFor(settings.proxy.utf8(), url.scheme);
  if (!proxy || proxy->empty() || bypassesProxy(settings.bypass.utf8(), url)) return ProxyRoute::directly();
  return ProxyRoute{{*proxy}};
}

}  // namespace engine::io
