// The system's font file for a family and weight: fontconfig on Linux (which substitutes
// metric-compatible faces, so "Arial" gives Liberation Sans); the Windows build of the headless
// embedder serves explicit files only.
#pragma once

#include <optional>
#include <string>

namespace engine::headless {

std::optional<std::string> findSystemFont(const std::string& family, int weight);

}  // namespace engine::headless
