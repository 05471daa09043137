// Where the installer tests find what they install and where Windows puts it: the MSIs and the
// package folder come from the build (as Linux paths in the environment that ctest sets, read
// through Wine's Z: drive); the folders are the current user's, in the test's own Wine prefix.
#pragma once

#include <filesystem>
#include <string>

namespace installer_tests {

struct BuiltInstallers {
  std::filesystem::path current;      // the package at the project's version
  std::filesystem::path older;        // the same package at a lower version
  std::filesystem::path sameVersion;  // the same package and version, built again
  std::filesystem::path package;      // the folder that the installers were built from
  std::wstring version;               // the project's version, as the list entry shows it
  std::filesystem::path logs;         // a folder for msiexec's logs
};

// Fails the calling test when a variable is missing.
BuiltInstallers builtInstallers();

std::filesystem::path localAppData();
std::filesystem::path startMenuPrograms();
// %LOCALAPPDATA%\Programs\Tarvik Agent
std::filesystem::path installFolder();
std::filesystem::path startMenuShortcut();

}  // namespace installer_tests
