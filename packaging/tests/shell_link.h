// What a shortcut (.lnk) points at, read through the shell's own link object.
#pragma once

#include <filesystem>

namespace installer_tests {

struct ShellLink {
  std::filesystem::path target;
  std::filesystem::path workingDirectory;
  std::filesystem::path icon;  // empty when the link shows its target's own icon
};

// Fails the calling test when the file is no shortcut.
ShellLink readShellLink(const std::filesystem::path& file);

}  // namespace installer_tests
