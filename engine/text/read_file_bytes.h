// Reads a whole file into memory; the font sources use it for faces that live on disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine::text {

// The path is UTF-8, as paths cross all our interfaces (on Windows a narrow path would be
// taken in the ANSI code page). nullopt when the file cannot be opened or read.
std::optional<std::vector<std::uint8_t>> readFileBytes(std::string_view utf8Path);

}  // namespace engine::text
