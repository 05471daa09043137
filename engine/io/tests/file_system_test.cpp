// File existence, recursive directory creation, listing, links and removal on the real file
// system, in a fresh temporary directory per test.
#include <io/file_system.h>
#include <io/testing/loopback_server.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using engine::io::createDirectories;
using engine::io::DirectoryEntry;
using engine::io::directoryExists;
using engine::io::fileExists;
using engine::io::FileSystemFailure;
using engine::io::linkWithoutReplacing;
using engine::io::listDirectory;
using engine::io::removeFile;

namespace {

#if defined(_WIN32)
// Checks the file functions of the io library on real files, mostly by setting up a state, calling
// one function and looking at the result through std::filesystem or a stream. The fixture gives
// each test its own root, and its helpers take names relative to that root, written with "/".
// path() turns them into full native paths, so the same test text serves both kinds of system.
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
    // Also converts the root. Going byte by byte is sound for UTF-8, as no byte of a multi-byte
    // character equals "/". A trailing "/" stays as a trailing separator.
    for (char& c : out) {
      if (c == '/') c = kSeparator;
    }
    return out;
  }
  bool isDirectory(const std::string& relative) const {
    return std::filesystem::is_directory(std::filesystem::u8path(path(relative)));
  }
  // The parent directory must exist already; otherwise the stream fails silently and no file
  // appears.
  void writeFile(const std::string& relative, const char* text = "x") const {
    std::ofstream(std::filesystem::u8path(path(relative))) << text;
  }
  // A missing file reads as "", just like an empty one.
  std::string contentOf(const std::string& relative) const {
    std::ifstream in(std::filesystem::u8path(path(relative)));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string root_ = engine::io::testing::makeTemporaryDirectory();
};

TEST_F(FileSystemTest, FileExistsOnlyForFiles) {
  writeFile("tarvik_engine.py");
  // A directory named like a script, so that the name cannot decide the answer.
  std::filesystem::create_directory(std::filesystem::u8path(path("folder.py")));
  EXPECT_TRUE(fileExists(path("tarvik_engine.py")));
  EXPECT_FALSE(fileExists(path("folder.py"))) << "a directory is not a file";
  EXPECT_FALSE(fileExists(path("absent.py")));
  EXPECT_FALSE(fileExists(path("absent/tarvik_engine.py")));
}

TEST_F(FileSystemTest, DirectoryExistsOnlyForDirectories) {
  writeFile("tarvik_engine.py");
  createDirectories(path("reports"));
  EXPECT_TRUE(directoryExists(path("reports")));
  EXPECT_FALSE(directoryExists(path("tarvik_engine.py")));
  EXPECT_FALSE(directoryExists(path("absent")));
}

TEST_F(FileSystemTest, ListsOneLevelWithoutFollowingLinks) {
  createDirectories(path("reports/été/outbox"));
  writeFile("reports/job-1.json");
  // One level further down: a listing that descended, or followed the link, would show this name.
  writeFile("reports/été/job-2.json");
  std::error_code linkError;
  // The system may refuse to make the link, as Windows does without the right to; the error is
  // kept and decides what is expected below.
  std::filesystem::create_directory_symlink(std::filesystem::u8path(path("reports/été")),
                                            std::filesystem::u8path(path("reports/link")), linkError);
  std::vector<DirectoryEntry> entries = listDirectory(path("reports"));
  // Directory order is not fixed. Names compare as unsigned bytes, so "j" and "l" come before the
  // C3 that starts "été", which is why the link belongs at index 1.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  std::vector<std::string> seen;
  for (const DirectoryEntry& e : entries) {
    seen.push_back(e.name + (e.isDirectory ? " directory" : "") + (e.isFile ? " file" : ""));
  }
  std::vector<std::string> expected = {"job-1.json file", "été directory"};
  // Where the system lets this process make a link, the link is listed as neither.
  if (!linkError) expected.insert(expected.begin() + 1, "link");
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(listDirectory(path("absent")).empty());
  EXPECT_TRUE(listDirectory(path("reports/job-1.json")).empty()) << "a file is not a directory";
}

TEST_F(FileSystemTest, ALinkNeverReplacesAFileAndRemovingTakesFilesOnly) {
  writeFile("job.json", "new");
  writeFile("taken.json", "already here");
  EXPECT_FALSE(linkWithoutReplacing(path("job.json"), path("taken.json")));
  EXPECT_EQ(contentOf("taken.json"), "already here");
  EXPECT_FALSE(linkWithoutReplacing(path("absent.json"), path("other.json")));
  EXPECT_FALSE(fileExists(path("other.json")));

  // The second name has to exist before the first is removed, or the content would be gone; hence
  // ASSERT, which stops the test here.
  ASSERT_TRUE(linkWithoutReplacing(path("job.json"), path("moved.json")));
  EXPECT_TRUE(removeFile(path("job.json")));
  EXPECT_FALSE(fileExists(path("job.json")));
  EXPECT_EQ(contentOf("moved.json"), "new") << "the other name keeps the file";
  EXPECT_FALSE(removeFile(path("job.json"))) << "gone already";
  createDirectories(path("reports"));
  // The directory is empty, so std::filesystem::remove would have deleted it; removeFile must
  // refuse because of its type.
  EXPECT_FALSE(removeFile(path("reports")));
  EXPECT_TRUE(directoryExists(path("reports")));
}

TEST_F(FileSystemTest, CreatesEveryMissingParentAndAcceptsWhatIsThere) {
  createDirectories(path("a b/é/reports"));
  EXPECT_TRUE(isDirectory("a b/é/reports"));
  createDirectories(path("a b/é/reports"));  // already there: no failure
  // The trailing separator leaves an empty last component, which must not count as a directory to
  // create.
  createDirectories(path("a b/é/reports/"));
  EXPECT_TRUE(isDirectory("a b/é/reports"));
}

TEST_F(FileSystemTest, AFileInTheWayIsAFailure) {
  writeFile("reports");
  // The file has the very name wanted here, and in the next call it stands where a parent should
  // be. Neither may pass for "already there".
  EXPECT_THROW(createDirectories(path("reports")), FileSystemFailure);
  EXPECT_THROW(createDirectories(path("reports/inner")), FileSystemFailure);
  // Repeats the call to read the kind from the exception; that it throws at all is settled by the
  // line above.
  try {
    createDirectories(path("reports/inner"));
  } catch (const FileSystemFailure& failure) {
    EXPECT_EQ(failure.kindName(), "FileSystemException");
  }
}

}  // namespace
