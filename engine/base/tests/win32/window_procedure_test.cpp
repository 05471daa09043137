// The window procedure that links a window to its object: the creation's own messages reach the
// object, the window's last message unlinks it first, and a window made without an object gets
// the default handling throughout.
#include <base/win32/handles.h>
#include <base/win32/window_procedure.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

namespace engine::win32 {
namespace {

struct RecordingOwner {
  // Passing the message on to the default procedure matters: WM_NCCREATE has to be answered with
  // TRUE or the creation fails.
  LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    messages.push_back(message);
    return DefWindowProcW(window, message, wparam, lparam);
  }
  // Looks at the link during the call itself, through the handle the test must have put in window
  // beforehand.
  void windowDestroyed() { linkedAtDestruction = GetWindowLongPtrW(window, GWLP_USERDATA) != 0; }

  HWND window = nullptr;
  std::vector<UINT> messages;
  // Starts as true so that a windowDestroyed that is never called fails the test as well.
  bool linkedAtDestruction = true;
};

class WindowProcedureTest : public ::testing::Test {
 protected:
  // The class is registered anew for each test and removed in TearDown, which works only once no
  // window of it is left; the tests' windows are gone by the end of their bodies.
  void SetUp() override {
    WNDCLASSEXW description{};
    description.cbSize = sizeof(description);
    description.lpfnWndProc = forwardingProcedure<RecordingOwner>;
    description.hInstance = GetModuleHandleW(nullptr);
    description.lpszClassName = kClassName;
    ASSERT_NE(RegisterClassExW(&description), 0);
  }
  void TearDown() override { UnregisterClassW(kClassName, GetModuleHandleW(nullptr)); }

  // A message-only window, never shown. The owner travels as the creation parameter, which the
  // system hands to the procedure in the CREATESTRUCT of WM_NCCREATE.
  static HWND create(RecordingOwner* owner) {
    return CreateWindowExW(0, kClassName, L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                           owner);
  }

  static constexpr wchar_t kClassName[] = L"BaseWindowProcedureTest";
};

bool contains(const std::vector<UINT>& messages, UINT message) {
  return std::find(messages.begin(), messages.end(), message) != messages.end();
}

TEST_F(WindowProcedureTest, TheCreationsOwnMessagesReachTheOwner) {
  RecordingOwner owner;
  // Declared after the owner, so it is destroyed first and its last messages still find the owner
  // alive.
  UniqueWindow window(create(&owner));
  ASSERT_TRUE(window);
  ASSERT_FALSE(owner.messages.empty());
  EXPECT_EQ(owner.messages.front(), static_cast<UINT>(WM_NCCREATE));
  EXPECT_TRUE(contains(owner.messages, WM_CREATE));
  EXPECT_EQ(GetWindowLongPtrW(window.get(), GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&owner));
}

TEST_F(WindowProcedureTest, TheLastMessageUnlinksTheOwnerBeforeTellingIt) {
  RecordingOwner owner;
  // A bare handle, because the test destroys the window itself and checks the owner afterwards.
  HWND window = create(&owner);
  ASSERT_TRUE(window);
  owner.window = window;
  DestroyWindow(window);
  EXPECT_TRUE(contains(owner.messages, WM_DESTROY));
  // The owner hears of WM_NCDESTROY through windowDestroyed instead of handleMessage, and by then
  // the window's user data is already 0.
  EXPECT_FALSE(contains(owner.messages, WM_NCDESTROY));
  EXPECT_FALSE(owner.linkedAtDestruction);
}

TEST_F(WindowProcedureTest, AWindowWithoutAnOwnerGetsTheDefaultHandling) {
  UniqueWindow window(create(nullptr));
  EXPECT_TRUE(window);
  EXPECT_EQ(GetWindowLongPtrW(window.get(), GWLP_USERDATA), 0);
}

}  // namespace
}  // namespace engine::win32
