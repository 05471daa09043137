// Reading a file whole by its UTF-8 path, as the font sources do: a folder name outside ASCII
// (a user's profile, a translated folder) must reach the system as the same name.
#include <base/read_file.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine::base {
namespace {

class ReadFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test: ctest runs the cases side by side, and one's TearDown would take the
    // other's files away.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder_ = std::filesystem::temp_directory_path() /
              std::filesystem::path(u8"polices d’été " + std::u8string(test.begin(), test.end()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // The file written through the standard library's own path, read back through ours.
  std::string write(const char8_t* name, const std::string& content) {
    const std::filesystem::path path = folder_ / std::filesystem::path(name);
    std::ofstream(path, std::ios::binary) << content;
    return utf8(path);
  }
  static std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  }

  std::filesystem::path folder_;
};

TEST_F(ReadFileTest, ReadsWholeFilesByUtf8Path) {
  const std::string content("glyf\0loca\xFF", 10);
  const struct {
    const char8_t* name;
    std::string content;
  } cases[] = {{u8"icônes.ttf", content}, {u8"vide.ttf", ""}};
  for (const auto& c : cases) {
    const std::string path = write(c.name, c.content);
    const FileBytes read = readFileBytes(path);
    ASSERT_TRUE(read) << path;
    EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), c.content) << path;
  }
}

TEST_F(ReadFileTest, SaysWhyThereAreNoBytes) {
  const struct {
    const char* what;
    std::string path;
    FileReadFailure failure;
  } cases[] = {
      {"a missing file", utf8(folder_) + "/absente.ttf", FileReadFailure::CannotOpen},
      // The same folder's name in Windows-1252: no text, so no file, though "été" is there.
      {"a path that is not UTF-8", utf8(folder_.parent_path()) + "/polices d\x92\xE9t\xE9 x",
       FileReadFailure::PathNotUtf8},
  };
  for (const auto& c : cases) {
    const FileBytes read = readFileBytes(c.path);
    EXPECT_EQ(read.failure, c.failure) << c.what;
    EXPECT_TRUE(read.bytes.empty()) << c.what;
  }
}

TEST_F(ReadFileTest, AFolderIsNoFileToRead) {
  const FileBytes read = readFileBytes(utf8(folder_));
  EXPECT_FALSE(read);
  EXPECT_TRUE(read.bytes.empty());
}

}  // namespace
}  // namespace engine::base
