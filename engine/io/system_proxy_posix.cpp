/*
 * Returns a direct route whatever the URL, with no lookup or blocking.
 */
#include <io/system_proxy.h>

namespace engine::io {

ProxyRoute systemProxyRoute(const Url&) { return ProxyRoute::directly(); }

}  // namespace engine::io
