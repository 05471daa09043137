/*
 * Runs resolveProjectPath over a table of paths against one base directory, then over a UNC base,
 * and compares each result as an exact string.
 */
#include <embedder/project_paths.h>

#include <gtest/gtest.h>

namespace engine::embedder {
namespace {

// Dot segments are folded and forward slashes become backslashes. A path with its own drive or
// share ignores the base, while \apps\app.so takes only the drive from it, giving C:\apps\app.so.
TEST(ProjectPathsTest, RelativePathsResolveAgainstTheGivenDirectory) {
  const std::wstring base = L"C:\\Program Files\\Tarvik";
  const struct {
    const wchar_t* path;
    const wchar_t* resolved;
  } cases[] = {
      {L"data\\app.so", L"C:\\Program Files\\Tarvik\\data\\app.so"},
      {L"data/assets", L"C:\\Program Files\\Tarvik\\data\\assets"},
      {L".\\data\\..\\data\\app.so", L"C:\\Program Files\\Tarvik\\data\\app.so"},
      {L"..\\shared\\app.so", L"C:\\Program Files\\shared\\app.so"},
      {L"D:\\apps\\app.so", L"D:\\apps\\app.so"},
      {L"\\apps\\app.so", L"C:\\apps\\app.so"},
      {L"\\\\server\\share\\app.so", L"\\\\server\\share\\app.so"},
  };
  for (const auto& c : cases) {
    // The input path is printed because every row fails on the same line.
    EXPECT_EQ(resolveProjectPath(c.path, base), c.resolved) << "for " << testing::PrintToString(std::wstring(c.path));
  }
}

TEST(ProjectPathsTest, DrivelessRootTakesTheDirectorysUncShare) {
  EXPECT_EQ(resolveProjectPath(L"\\app.so", L"\\\\server\\share\\tarvik"), L"\\\\server\\share\\app.so");
}

}  // namespace
}  // namespace engine::embedder
