#include "temporary_folder.h"

#include <windows.h>

#include <filesystem>

namespace window_testing {

std::wstring uniqueTemporaryPath(const std::wstring& prefix) {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  // Wine reuses process ids after a server restart, and a folder whose library stayed loaded
  // outlives its process, so the clock makes the name unique as well.
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return std::wstring(base) + prefix + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(now.QuadPart);
}

TemporaryFolder::TemporaryFolder(const std::wstring& prefix) : path_(uniqueTemporaryPath(prefix)) {
  std::filesystem::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace window_testing
