// A folder of stand-in interpreters on the search path: the fake interpreter under the names the
// worker tries ("py", "python", "python3"), so that a test decides which of them exist. The
// folder first goes in front of the path; once interpreters are placed, it is the whole path,
// since the machine's own interpreters must not answer instead. The path and the folder are put
// back when it goes.
#pragma once

#include <io/testing/loopback_server.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>

namespace tarvik::testing {

class FakeInterpreterFolder {
 public:
  FakeInterpreterFolder() : folder_(engine::io::testing::makeTemporaryDirectory()) {
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    setSearchPath(folder_ + kPathListSeparator + savedPath_);
  }
  ~FakeInterpreterFolder() {
    setSearchPath(savedPath_);
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::u8path(folder_), ignored);
  }
  FakeInterpreterFolder(const FakeInterpreterFolder&) = delete;
  FakeInterpreterFolder& operator=(const FakeInterpreterFolder&) = delete;

  // The fake interpreter under these names, and no other interpreter before it on the path.
  void provide(std::initializer_list<const char*> names) {
    const auto fake = std::filesystem::u8path(engine::io::testing::fakeInterpreterPath());
    for (const char* name : names) {
      const auto as = std::filesystem::u8path(folder_) / (std::string(name) + kProgramSuffix);
#if defined(_WIN32)
      std::filesystem::copy_file(fake, as);
#else
      std::filesystem::create_symlink(fake, as);
#endif
    }
    setSearchPath(folder_);
  }
  // An empty folder again.
  void clear() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::u8path(folder_), ignored);
    std::filesystem::create_directories(std::filesystem::u8path(folder_));
  }
  const std::string& path() const { return folder_; }

 private:
#if defined(_WIN32)
  static constexpr const char* kProgramSuffix = ".exe";
  static constexpr char kPathListSeparator = ';';
#else
  static constexpr const char* kProgramSuffix = "";
  static constexpr char kPathListSeparator = ':';
#endif

  static void setSearchPath(const std::string& value) {
#if defined(_WIN32)
    _putenv_s("PATH", value.c_str());
#else
    setenv("PATH", value.c_str(), 1);
#endif
  }

  std::string folder_;
  std::string savedPath_;
};

}  // namespace tarvik::testing
