// The current user's proxy for one URL, found the way the user's browser finds it.
//
// Windows: the user's Internet settings (WinHttpGetIEProxyConfigForCurrentUser), then, when they
// ask for automatic detection (WPAD) or name a PAC script, the system's answer for this URL
// (WinHttpGetProxyForUrl, the PAC fetched and run by the system, signed in as the user when its
// server asks); when that finds nothing, the manual proxy with its bypass list. This route works
// on every Windows version, and it is the one Wine implements, so what the tests prove is what
// runs. WinHTTP's own machine-wide setting ("netsh winhttp") is not read: on a client PC it says
// "direct" while the user's settings name the company proxy.
//
// Elsewhere (development and tests): direct. libcurl reads the usual proxy variables itself,
// and a program started from here inherits them.
//
// Loopback targets are always direct. Blocks while a PAC script is fetched and run: call it off
// the loop thread (the HTTP client's exchange thread, or runOnThread).
#pragma once

#include <io/proxy_route.h>
#include <io/url.h>

namespace engine::io {

ProxyRoute systemProxyRoute(const Url& url);

}  // namespace engine::io
