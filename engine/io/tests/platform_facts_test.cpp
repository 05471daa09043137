#include <io/platform_facts.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <regex>

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#include <sys/utsname.h>
#endif

using namespace engine::io;

TEST(PlatformFacts, ExecutablePathNamesThisTestProgram) {
  std::filesystem::path path = std::filesystem::u8path(executablePath());
  EXPECT_TRUE(path.is_absolute());
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
  // Ties the test to the name of its binary; stem() drops the .exe on Windows.
  EXPECT_EQ(path.stem().string(), "io_tests");
}

TEST(PlatformFacts, HostNameAndVersionAreThoseTheSystemReports) {
#ifdef _WIN32
  wchar_t computer[256] = {};
  DWORD size = 256;
  ASSERT_TRUE(GetEnvironmentVariableW(L"COMPUTERNAME", computer, size));
  // Compared without regard to case, as the two sources may spell the name differently.
  EXPECT_EQ(_wcsicmp(std::filesystem::u8path(hostName()).wstring().c_str(), computer), 0);
  EXPECT_TRUE(std::regex_match(osVersionText(), std::regex("Windows [^\"]+ \\(build [0-9]+\\)"))) << osVersionText();
#else
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  EXPECT_EQ(hostName(), names.nodename);
  EXPECT_EQ(osVersionText(), std::string(names.sysname) + " " + names.release + " " + names.version);
#endif
}

TEST(PlatformFacts, EnvironmentHoldsVariablesAsTheyAreNow) {
#ifdef _WIN32
  // Changes the Win32 environment but not the C runtime's own copy, so processEnvironment has to
  // read the former.
  SetEnvironmentVariableW(L"IO_TEST_VARIABLE", L"caf\u00E9 \u2026");
#else
  setenv("IO_TEST_VARIABLE", "caf\xC3\xA9 \xE2\x80\xA6", 1);
#endif
  Environment environment = processEnvironment();
  ASSERT_TRUE(environment.contains("IO_TEST_VARIABLE"));
  EXPECT_EQ(environment["IO_TEST_VARIABLE"], "caf\xC3\xA9 \xE2\x80\xA6");
}

#ifdef _WIN32
// cmd.exe keeps each drive's current directory as "=C:=C:\dir"; a child must get it as it is.
TEST(PlatformFacts, EnvironmentKeepsDriveDirectoriesUnderTheirOwnName) {
  ASSERT_TRUE(SetEnvironmentVariableW(L"=Q:", L"Q:\\dossier \u00e9t\u00e9"));
  Environment environment = processEnvironment();
  // Removed before the assertions, so that a failure does not leave it behind for later tests.
  SetEnvironmentVariableW(L"=Q:", nullptr);
  ASSERT_TRUE(environment.contains("=Q:"));
  EXPECT_EQ(environment["=Q:"], "Q:\\dossier \xC3\xA9t\xC3\xA9");
}
#endif

TEST(PlatformFacts, LocalClockAgreesWithTheCLibrary) {
  std::time_t before = std::time(nullptr);
  LocalDateTime now = localNow();
  // Copied at once, because localtime returns shared storage. Its years count from 1900 and its
  // months from 0, hence the additions below.
  std::tm local = *std::localtime(&before);
  EXPECT_EQ(now.year, local.tm_year + 1900);
  EXPECT_EQ(now.month, local.tm_mon + 1);
  EXPECT_EQ(now.day, local.tm_mday);
  EXPECT_EQ(now.hour, local.tm_hour);
  EXPECT_NEAR(now.minute * 60 + now.second, local.tm_min * 60 + local.tm_sec, 2);
}
