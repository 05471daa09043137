// What the packaged program loads before its window shows: the libraries that serve only the
// device's registration (WinHTTP), a screen reader (OLE Automation), arguments on the command
// line (shell32) or the user's app theme (dwmapi) come in on their first use, so a start as users
// make it, from a shortcut with no arguments, loads none of them. Arguments do load shell32,
// which also shows that the listing sees what the process loads.
#include <base/win32/handles.h>
#include <embedder/tests/support/temporary_folder.h>
#include "host_process.h"
#include "packaged_program_fixture.h"

#include <gtest/gtest.h>
#include <windows.h>
// psapi.h needs the types that windows.h declares.
#include <psapi.h>

#include <algorithm>
#include <cwctype>
#include <set>
#include <string>
#include <vector>

namespace host_test {
namespace {

using window_testing::TemporaryFolder;

// The lower-case file names of the modules loaded in the process: none when it cannot be read.
std::set<std::wstring> loadedModules(DWORD processId) {
  const engine::win32::UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
  std::set<std::wstring> names;
  if (!process) return names;
  std::vector<HMODULE> modules(512);
  DWORD needed = 0;
  if (!EnumProcessModulesEx(process.get(), modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)),
                            &needed, LIST_MODULES_ALL))
    return names;
  modules.resize(std::min<std::size_t>(modules.size(), needed / sizeof(HMODULE)));
  for (HMODULE module : modules) {
    wchar_t name[MAX_PATH] = {};
    if (!GetModuleBaseNameW(process.get(), module, name, MAX_PATH)) continue;
    std::wstring lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
    names.insert(lower);
  }
  return names;
}

std::set<std::wstring> modulesOnceTheWindowShows(const std::wstring& commandLineTail) {
  EventRecordFile record;
  TemporaryFolder elsewhere;
  HostProcess program(packageFolder() + L"\\tarvik_agent.exe", commandLineTail, record, elsewhere.path());
  EXPECT_TRUE(program.started());
  if (!program.started()) return {};
  EXPECT_NE(program.waitForVisibleWindow(), nullptr) << program.standardError();
  return loadedModules(program.processId());
}

TEST(LibrariesLoadedAtStart, WithoutArgumentsNeitherWinHttpNorOleAutomationNorShell32) {
  const std::set<std::wstring> modules = modulesOnceTheWindowShows(L"");
  ASSERT_TRUE(modules.contains(L"ui_engine.dll")) << "the process's modules could not be listed";
  for (const wchar_t* later : {L"winhttp.dll", L"oleaut32.dll", L"shell32.dll"})
    EXPECT_FALSE(modules.contains(later)) << later << " is loaded at start";
}

// Without the setting the title bar keeps the system's colours and the window manager's library
// is never called. (On Windows the theme library brings it in anyway; Wine's does not.)
TEST(LibrariesLoadedAtStart, WithoutAnAppThemeSettingNoWindowManagerLibrary) {
  DWORD lightTheme = 0;
  DWORD size = sizeof(lightTheme);
  if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &lightTheme, &size) == ERROR_SUCCESS) {
    GTEST_SKIP() << "this system has an app theme setting, which the title bar follows";
  }
  const std::set<std::wstring> modules = modulesOnceTheWindowShows(L"");
  ASSERT_TRUE(modules.contains(L"ui_engine.dll")) << "the process's modules could not be listed";
  EXPECT_FALSE(modules.contains(L"dwmapi.dll"));
}

TEST(LibrariesLoadedAtStart, ArgumentsBringShell32ToSplitThem) {
  const std::set<std::wstring> modules = modulesOnceTheWindowShows(L" --trace");
  EXPECT_TRUE(modules.contains(L"shell32.dll"));
  EXPECT_FALSE(modules.contains(L"winhttp.dll"));
}

}  // namespace
}  // namespace host_test
