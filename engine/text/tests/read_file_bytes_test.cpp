// Reading a file whole by its UTF-8 path, as the font sources do: a folder name outside ASCII
// (a user's profile, a translated folder) must reach the system as the same name.
#include <text/read_file_bytes.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace engine::text {
namespace {

class ReadFileBytesTest : public ::testing::Test {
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
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
  }

  std::filesystem::path folder_;
};

TEST_F(ReadFileBytesTest, ReadsWholeFilesByUtf8Path) {
  const std::string content("glyf\0loca\xFF", 10);
  const struct {
    const char8_t* name;
    std::string content;
  } cases[] = {{u8"icônes.ttf", content}, {u8"vide.ttf", ""}};
  for (const auto& c : cases) {
    const std::string path = write(c.name, c.content);
    const auto bytes = readFileBytes(path);
    ASSERT_TRUE(bytes) << path;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.content) << path;
  }
}

TEST_F(ReadFileBytesTest, AMissingFileIsNoBytes) {
  const std::u8string folder = folder_.u8string();
  EXPECT_FALSE(readFileBytes(std::string(folder.begin(), folder.end()) + "/absente.ttf"));
}

}  // namespace
}  // namespace engine::text
