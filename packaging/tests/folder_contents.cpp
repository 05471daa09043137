/*
 * Lists the regular files of a folder tree as paths relative to its root, so that two trees can be
 * compared as sets, and compares two files by size before reading either.
 */
#include "folder_contents.h"

#include <fstream>
#include <iterator>
#include <string>

namespace installer_tests {
namespace {

std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

}  // namespace

std::set<std::filesystem::path> filesUnder(const std::filesystem::path& folder) {
  std::set<std::filesystem::path> files;
  // With an error code the walk ends instead of throwing: a missing folder gives an empty set.
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->is_regular_file()) files.insert(entry->path().lexically_relative(folder));
  }
  return files;
}

bool sameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
  return std::filesystem::file_size(a) == std::filesystem::file_size(b) && bytesOf(a) == bytesOf(b);
}

}  // namespace installer_tests
