// AgentPlatform: the facts and services of the machine that the agent reads, in one small
// struct so that tests can stand in for them (an executable directory of their own, a fixed
// host name and clock, an environment that steers a fake interpreter). systemPlatform() gives
// the real ones, which is what the application uses.
#pragma once

#include <io/app_execution_alias.h>
#include <io/platform_facts.h>
#include <io/proxy_route.h>
#include <io/url.h>

#include <functional>
#include <optional>
#include <string>

namespace tarvik {

// Where the installation's relative paths are joined: "\" on Windows, "/" elsewhere.
#if defined(_WIN32)
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

struct AgentPlatform {
  // The running executable's resolved path without its last component.
  std::function<std::string()> executableDirectory;
  // Read once per process by the real platform, so that what derives from them stays fixed.
  std::function<std::string()> hostName;
  std::function<std::string()> osVersionText;
  std::function<engine::io::Environment()> environment;
  std::function<engine::io::LocalDateTime()> localNow;
  // The App Execution Alias that starting a program by this name would go through, if any
  // (app_execution_alias.h). Tests stand in for it: no file system here can hold one.
  std::function<std::optional<engine::io::AppExecutionAlias>(const std::string& program)> appExecutionAlias;
  // The proxy that the user's settings give for a URL (system_proxy.h); blocking, called off
  // the loop.
  std::function<engine::io::ProxyRoute(const engine::io::Url&)> proxyRoute;
};

AgentPlatform systemPlatform();

// The path without its last component; the path itself when it has no separator.
std::string parentDirectory(const std::string& path);

}  // namespace tarvik
