#include "agent_platform.h"

#include <io/system_proxy.h>

namespace tarvik {

std::string parentDirectory(const std::string& path) {
  const std::size_t last = path.find_last_of(kPathSeparator);
  // A file directly under the root, as "/agent", gives an empty string.
  return last == std::string::npos ? path : path.substr(0, last);
}

AgentPlatform systemPlatform() {
  return {
      .executableDirectory = [] { return parentDirectory(engine::io::executablePath()); },
      .hostName = engine::io::hostName,
      .osVersionText = engine::io::osVersionText,
      .environment = engine::io::processEnvironment,
      .localNow = engine::io::localNow,
      .appExecutionAlias = engine::io::appExecutionAliasOf,
      .proxyRoute = engine::io::systemProxyRoute,
  };
}

}  // namespace tarvik
