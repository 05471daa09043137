/*
 * Finds no font for any family or weight; config_ stays null throughout.
 */
#include <headless/system_font_lookup.h>

namespace engine::headless {

// Defined, though empty, because unique_ptr's destructor needs a complete type.
struct SystemFontLookup::Config {};

SystemFontLookup::SystemFontLookup() = default;
SystemFontLookup::~SystemFontLookup() = default;

std::optional<std::string> SystemFontLookup::find(const std::string&, int) { return std::nullopt; }

}  // namespace engine::headless
