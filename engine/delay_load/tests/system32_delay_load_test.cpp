// The delay-load hooks in a real process under Wine: a system library comes in on its first call
// and from System32; a library of the same kind that System32 lacks, planted beside the program,
// is never loaded, and the call gets a failure to report instead of an exception.
#include <gtest/gtest.h>
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <cwctype>
#include <string>

// Delay-loaded from tarvik_planted.dll, which lies only beside this program.
extern "C" __declspec(dllimport) int plantedAnswer();

namespace {

std::wstring lowerCasePathOf(HMODULE module) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  std::wstring lower(path);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
  return lower;
}

TEST(System32DelayLoad, ASystemLibraryComesInOnItsFirstCallFromSystem32) {
  ASSERT_EQ(GetModuleHandleW(L"winhttp.dll"), nullptr) << "loaded before any call into it";
  EXPECT_TRUE(WinHttpCheckPlatform());
  const HMODULE winhttp = GetModuleHandleW(L"winhttp.dll");
  ASSERT_NE(winhttp, nullptr);
  EXPECT_NE(lowerCasePathOf(winhttp).find(L"\\system32\\"), std::wstring::npos) << lowerCasePathOf(winhttp);
}

TEST(System32DelayLoad, ALibraryBesideTheProgramIsNeverLoadedAndTheCallReportsAFailure) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(plantedAnswer(), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(GetModuleHandleW(L"tarvik_planted.dll"), nullptr);
  // Later calls find the same answer without trying again.
  EXPECT_EQ(plantedAnswer(), 0);
}

}  // namespace
