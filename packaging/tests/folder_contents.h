// Every file under a folder, by its path relative to the folder, and byte comparison.
#pragma once

#include <filesystem>
#include <set>

namespace installer_tests {

// Relative paths of the regular files under `folder`, all levels; empty when there is no folder.
std::set<std::filesystem::path> filesUnder(const std::filesystem::path& folder);
bool sameBytes(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace installer_tests
