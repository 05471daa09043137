#include "system_font_lookup.h"

namespace engine::headless {

std::optional<std::string> findSystemFont(const std::string&, int) { return std::nullopt; }

}  // namespace engine::headless
