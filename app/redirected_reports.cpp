#include "redirected_reports.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace tarvik {

namespace {

namespace fs = std::filesystem;

// Windows compares its paths and variable names without regard to ASCII case.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

std::optional<std::string> variable(const engine::io::Environment& environment, std::string_view name) {
  for (const auto& [key, value] : environment) {
    if (sameIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

// The part of `path` below `root`, or nothing when `path` is not inside it.
std::optional<std::string> below(const std::string& path, std::string root) {
  while (!root.empty() && isSeparator(root.back())) root.pop_back();
  if (root.empty() || path.size() <= root.size() + 1 || !isSeparator(path[root.size()]) ||
      !sameIgnoringCase(std::string_view(path).substr(0, root.size()), root)) {
    return std::nullopt;
  }
  return path.substr(root.size() + 1);
}

// A hard link fails when the name is taken, where a rename would replace the file there.
bool moveWithoutReplacing(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::create_hard_link(from, to, error);
  if (error) return false;
  fs::remove(from, error);
  return true;
}

void moveBack(const fs::path& file, const fs::path& destination) {
  std::error_code error;
  fs::create_directories(destination.parent_path(), error);
  if (moveWithoutReplacing(file, destination)) return;
  for (int number = 2; number < 1000; ++number) {
    fs::path numbered = destination.parent_path() / destination.stem();
    numbered += "-" + std::to_string(number);
    numbered += destination.extension();
    if (fs::exists(numbered, error)) continue;
    if (moveWithoutReplacing(file, numbered)) return;
  }
}

void moveTree(const fs::path& copy, const fs::path& reports) {
  std::error_code error;
  auto files = fs::recursive_directory_iterator(copy, fs::directory_options::skip_permission_denied, error);
  for (; !error && files != fs::recursive_directory_iterator(); files.increment(error)) {
    std::error_code ignored;
    if (!files->is_regular_file(ignored)) continue;
    moveBack(files->path(), reports / files->path().lexically_relative(copy));
  }
}

}  // namespace

void bringBackRedirectedReports(const std::string& reportsDirectory, const engine::io::Environment& environment) {
  const std::optional<std::string> localAppData = variable(environment, "LOCALAPPDATA");
  if (!localAppData) return;
  const std::optional<std::string> relative = below(reportsDirectory, *localAppData);
  if (!relative) return;
  const fs::path reports = fs::u8path(reportsDirectory);
  std::error_code error;
  auto packages = fs::directory_iterator(fs::u8path(*localAppData) / "Packages",
                                         fs::directory_options::skip_permission_denied, error);
  for (; !error && packages != fs::directory_iterator(); packages.increment(error)) {
    const fs::path copy = packages->path() / "LocalCache" / "Local" / fs::u8path(*relative);
    std::error_code ignored;
    if (fs::is_directory(copy, ignored)) moveTree(copy, reports);
  }
}

}  // namespace tarvik
