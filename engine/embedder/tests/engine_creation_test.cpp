// Engine creation: where the application library comes from, and how creation fails. Failures
// must leave one line on standard error and nothing else behind, so standard error is captured
// the way the host redirects it: a new standard handle, then the engine's resync.
#include "test_window.h"

#include <abi/version_refusal.h>
#include <base/utf16.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace embedder_test {
namespace {

class StandardErrorCapture {
 public:
  StandardErrorCapture() : previous_(GetStdHandle(STD_ERROR_HANDLE)) {
    path_ = folder_.path() + L"\\stderr.txt";
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    file_ = CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    SetStdHandle(STD_ERROR_HANDLE, file_);
    UiEngineResyncOutputStreams();
  }
  ~StandardErrorCapture() {
    SetStdHandle(STD_ERROR_HANDLE, previous_);
    UiEngineResyncOutputStreams();
    CloseHandle(file_);
  }
  std::string text() const {
    std::ifstream in(std::filesystem::path(path_), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

 private:
  TemporaryFolder folder_;
  std::wstring path_;
  HANDLE previous_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

std::size_t lineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(EngineCreationTest, FailsCleanlyWithOneLineOnStandardError) {
  TemporaryFolder elsewhere;
  std::filesystem::create_directories(elsewhere.path() + L"\\stray");
  // A library of the same name in the current directory (and below it, at the project's
  // relative path) must not stand in for the missing one beside the executable.
  std::filesystem::copy_file(stagedLibraryPath(), elsewhere.path() + L"\\app.so");
  std::filesystem::copy_file(stagedLibraryPath(), elsewhere.path() + L"\\stray\\app.so");
  const std::wstring notALibrary = elsewhere.path() + L"\\text.so";
  std::ofstream(std::filesystem::path(notALibrary)) << "not a library\n";

  struct Case {
    const char* name;
    std::wstring library;
    std::string entry;
    int32_t option;
    std::string diagnostic;
  };
  const Case cases[] = {
      {"missing library", L"data\\absent.so", "", 0, "application library not found"},
      {"library only in the current directory", L"stray\\app.so", "", 0, "application library not found"},
      {"not a library", notALibrary, "", 0, "cannot load application library"},
      {"missing entry", L"data\\app.so", "absent", 0, "has no entry \"absent\""},
      {"unknown engine option", L"data\\app.so", "", 7, "unknown engine option 7"},
      // The same line as the headless embedder's, which its tests compare word for word.
      {"an application of an earlier ABI version, refusing", L"data\\abi_7.so", "", 0,
       "ui_engine: cannot create the engine: " + engine::abi::versionRefusal(7)},
      {"an application of a later ABI version, accepting", L"data\\abi_9.so", "", 0,
       "ui_engine: cannot create the engine: " + engine::abi::versionRefusal(9)},
  };
  CurrentDirectoryScope inElsewhere(elsewhere.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StandardErrorCapture standardError;
    TestProject project(c.library, {}, c.entry);
    project.get().engineOptions[1] = c.option;
    UiEngine* engine = UiEngineCreate(&project.get());
    EXPECT_EQ(engine, nullptr);
    // A controller is never made from an engine that does not exist.
    EXPECT_EQ(UiEngineViewControllerCreate(100, 100, engine), nullptr);
    const std::string text = standardError.text();
    EXPECT_EQ(lineCount(text), 1u) << text;
    EXPECT_NE(text.find(c.diagnostic), std::string::npos) << text;
  }
  EXPECT_EQ(GetModuleHandleW((elsewhere.path() + L"\\app.so").c_str()), nullptr);
  EXPECT_EQ(GetModuleHandleW((elsewhere.path() + L"\\stray\\app.so").c_str()), nullptr);
}

TEST(EngineCreationTest, LoadsTheLibraryBesideTheExecutableWhateverTheCurrentDirectory) {
  TemporaryFolder elsewhere;
  std::filesystem::create_directories(elsewhere.path() + L"\\data");
  std::filesystem::copy_file(stagedLibraryPath(), elsewhere.path() + L"\\data\\app.so");
  CurrentDirectoryScope inElsewhere(elsewhere.path());

  TestProject project(L"data\\app.so", {"one", "two"});
  UiEngine* engine = UiEngineCreate(&project.get());
  ASSERT_NE(engine, nullptr);
  EXPECT_NE(GetModuleHandleW(stagedLibraryPath().c_str()), nullptr);
  EXPECT_EQ(GetModuleHandleW((elsewhere.path() + L"\\data\\app.so").c_str()), nullptr);

  const DemoAppProbe probe = readProbe();
  EXPECT_EQ(probe.argumentCount, 2);
  EXPECT_EQ(std::string(probe.assetsPath), engine::base::wideToUtf8(stagedAssetsPath()).text);
  UiEngineViewControllerDestroy(UiEngineViewControllerCreate(64, 64, engine));
}

}  // namespace
}  // namespace embedder_test
