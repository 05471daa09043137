#include "redirected_reports.h"

#include "agent_platform.h"

#include <io/file_system.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

namespace {

namespace io = engine::io;

std::string join(const std::string& directory, const std::string& name) { return directory + kPathSeparator + name; }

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
bool moveWithoutReplacing(const std::string& from, const std::string& to) {
  if (!io::linkWithoutReplacing(from, to)) return false;
  io::removeFile(from);
  return true;
}

// The name with "-number" before its extension: "job.json" becomes "job-2.json". As for a path's
// extension, a name's first dot does not start one (".profile" has none).
std::string numbered(const std::string& name, int number) {
  const std::size_t dot = name.rfind('.');
  const std::size_t split = dot == std::string::npos || dot == 0 ? name.size() : dot;
  return name.substr(0, split) + "-" + std::to_string(number) + name.substr(split);
}

void moveBack(const std::string& file, const std::string& directory, const std::string& name) {
  try {
    io::createDirectories(directory);
  } catch (const std::exception&) {
    return;  // the file stays in the copy, where the package's processes still see it
  }
  if (moveWithoutReplacing(file, join(directory, name))) return;
  for (int number = 2; number < 1000; ++number) {
    const std::string other = join(directory, numbered(name, number));
    if (io::fileExists(other) || io::directoryExists(other)) continue;
    if (moveWithoutReplacing(file, other)) return;
  }
}

// Every file under copy goes to the same place under reports.
void moveTree(const std::string& copy, const std::string& reports) {
  for (const io::DirectoryEntry& entry : io::listDirectory(copy)) {
    if (entry.isDirectory) {
      moveTree(join(copy, entry.name), join(reports, entry.name));
    } else if (entry.isFile) {
      moveBack(join(copy, entry.name), reports, entry.name);
    }
  }
}

}  // namespace

void bringBackRedirectedReports(const std::string& reportsDirectory, const engine::io::Environment& environment) {
  const std::optional<std::string> localAppData = variable(environment, "LOCALAPPDATA");
  if (!localAppData) return;
  const std::optional<std::string> relative = below(reportsDirectory, *localAppData);
  if (!relative) return;
  std::string reports = reportsDirectory;
  while (!reports.empty() && isSeparator(reports.back())) reports.pop_back();
  const std::string packages = join(*localAppData, "Packages");
  for (const io::DirectoryEntry& package : io::listDirectory(packages)) {
    if (!package.isDirectory) continue;
    const std::string copy = join(join(join(join(packages, package.name), "LocalCache"), "Local"), *relative);
    if (io::directoryExists(copy)) moveTree(copy, reports);
  }
}

}  // namespace tarvik
