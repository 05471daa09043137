// No packaged applications, hence no aliases, off Windows.
#include <io/app_execution_alias.h>

namespace engine::io {

std::optional<AppExecutionAlias> appExecutionAliasOf(const std::string&) { return std::nullopt; }

}  // namespace engine::io
