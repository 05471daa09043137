// Reads a whole file into memory; the font sources use it for faces that live on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace engine::text {

// nullopt when the file cannot be opened or read.
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path);

// Paths cross our interfaces as UTF-8; on Windows a narrow std::string would be taken as the
// ANSI code page, so they become paths through char8_t.
std::filesystem::path pathFromUtf8(std::string_view utf8);

}  // namespace engine::text
