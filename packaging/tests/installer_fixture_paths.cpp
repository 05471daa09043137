/*
 * Turns the build's environment variables and the user's known folders into the paths that the
 * installer tests work with. The shell is asked for a folder again on each call, so nothing is
 * cached. A missing variable or folder is recorded as a non-fatal failure, and the caller still
 * gets a value back.
 */
#include "installer_fixture_paths.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <memory>

namespace installer_tests {
namespace {

// EXPECT, because the fatal ASSERT form cannot be used in a function that returns a value.
std::wstring environment(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  EXPECT_NE(value, nullptr) << "the test needs the environment variable " << testing::PrintToString(name);
  return value ? value : L"";
}

// Wine maps the Linux root to drive Z:.
std::filesystem::path fromLinuxPath(const std::wstring& path) {
  // For example, /build/a.msi becomes Z:/build/a.msi here, and Z:\build\a.msi once the separators
  // are converted.
  std::filesystem::path windows = L"Z:" + path;
  return windows.make_preferred();
}

std::filesystem::path knownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, 0, nullptr, &path);
  // The buffer is the caller's to free whether or not the call succeeded.
  const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owner(path, CoTaskMemFree);
  if (result != S_OK) {
    ADD_FAILURE() << "no known folder";
    return {};
  }
  return path;
}

}  // namespace

BuiltInstallers builtInstallers() {
  return {
      .current = fromLinuxPath(environment(L"TARVIK_MSI")),
      .older = fromLinuxPath(environment(L"TARVIK_OLDER_MSI")),
      .sameVersion = fromLinuxPath(environment(L"TARVIK_SAME_VERSION_MSI")),
      .package = fromLinuxPath(environment(L"TARVIK_PACKAGE_FOLDER")),
      .version = environment(L"TARVIK_VERSION"),
      .logs = fromLinuxPath(environment(L"TARVIK_INSTALLER_LOGS")),
  };
}

std::filesystem::path localAppData() { return knownFolder(FOLDERID_LocalAppData); }
std::filesystem::path startMenuPrograms() { return knownFolder(FOLDERID_Programs); }
std::filesystem::path installFolder() { return localAppData() / L"Programs" / L"Tarvik Agent"; }
std::filesystem::path startMenuShortcut() { return startMenuPrograms() / L"Tarvik Agent.lnk"; }

}  // namespace installer_tests
