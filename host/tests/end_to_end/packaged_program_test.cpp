// The packaged program, whatever application library it holds: started from another folder, it
// shows its window titled "tarvik_agent" with the application's start state, and alt+F4 ends it
// with exit code 0.
#include "packaged_program_fixture.h"

namespace host_test {
namespace {

TEST_F(PackagedProgramTest, StartedFromAnotherFolderShowsTheStartStateAndEndsWithAltF4) {
  ASSERT_NO_FATAL_FAILURE(start());
  wchar_t title[64] = {};
  GetWindowTextW(window_, title, 64);
  EXPECT_EQ(std::wstring(title), L"tarvik_agent");
  std::string mismatch;
  EXPECT_TRUE(screenShowsTheReference(std::chrono::seconds(10), mismatch)) << mismatch;
  closeWithAltF4();
}

}  // namespace
}  // namespace host_test
