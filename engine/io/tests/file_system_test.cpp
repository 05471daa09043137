// File existence and recursive directory creation on the real file system, in a fresh
// temporary directory per test.
#include <io/file_system.h>
#include <io/testing/loopback_server.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using engine::io::createDirectories;
using engine::io::fileExists;
using engine::io::FileSystemFailure;

namespace {

#if defined(_WIN32)
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

class FileSystemTest : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::u8path(root_), ignored);
  }
  std::string path(const std::string& relative) const {
    std::string out = root_ + kSeparator + relative;
    for (char& c : out) {
      if (c == '/') c = kSeparator;
    }
    return out;
  }
  bool isDirectory(const std::string& relative) const {
    return std::filesystem::is_directory(std::filesystem::u8path(path(relative)));
  }
  void writeFile(const std::string& relative) const { std::ofstream(std::filesystem::u8path(path(relative))) << "x"; }

  std::string root_ = engine::io::testing::makeTemporaryDirectory();
};

TEST_F(FileSystemTest, FileExistsOnlyForFiles) {
  writeFile("tarvik_engine.py");
  std::filesystem::create_directory(std::filesystem::u8path(path("folder.py")));
  EXPECT_TRUE(fileExists(path("tarvik_engine.py")));
  EXPECT_FALSE(fileExists(path("folder.py"))) << "a directory is not a file";
  EXPECT_FALSE(fileExists(path("absent.py")));
  EXPECT_FALSE(fileExists(path("absent/tarvik_engine.py")));
}

TEST_F(FileSystemTest, CreatesEveryMissingParentAndAcceptsWhatIsThere) {
  createDirectories(path("a b/é/reports"));
  EXPECT_TRUE(isDirectory("a b/é/reports"));
  createDirectories(path("a b/é/reports"));  // already there: no failure
  createDirectories(path("a b/é/reports/"));
  EXPECT_TRUE(isDirectory("a b/é/reports"));
}

TEST_F(FileSystemTest, AFileInTheWayIsAFailure) {
  writeFile("reports");
  EXPECT_THROW(createDirectories(path("reports")), FileSystemFailure);
  EXPECT_THROW(createDirectories(path("reports/inner")), FileSystemFailure);
  try {
    createDirectories(path("reports/inner"));
  } catch (const FileSystemFailure& failure) {
    EXPECT_EQ(failure.kindName(), "FileSystemException");
  }
}

}  // namespace
