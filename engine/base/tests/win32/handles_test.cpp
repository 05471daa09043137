// The kernel handle owner closes what it owns once, and takes either failure value for none.
#include <base/win32/handles.h>

#include <gtest/gtest.h>

namespace engine::win32 {
namespace {

// Asks the system rather than the owner; the flags themselves are not used. A closed handle's
// value can be given out again, so ask right after the close.
bool isOpen(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != 0;
}

TEST(UniqueHandle, BothFailureValuesAreEmpty) {
  EXPECT_FALSE(UniqueHandle());
  EXPECT_FALSE(UniqueHandle(INVALID_HANDLE_VALUE));
}

TEST(UniqueHandle, ClosesWhatItOwnsWhenResetAndNotWhatItGaveAway) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(isOpen(event));
  {
    UniqueHandle first(event);
    UniqueHandle second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    // Resetting the moved-from owner must leave the event open, as second owns it until the block
    // ends.
    first.reset();
    EXPECT_TRUE(isOpen(event));
  }
  EXPECT_FALSE(isOpen(event));
}

TEST(ScopedSelection, PutsThePreviousObjectBack) {
  UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
  ASSERT_TRUE(dc);
  const HGDIOBJ before = GetCurrentObject(dc.get(), OBJ_FONT);
  // Declared outside the block so that it outlives the selection: GDI does not want a font deleted
  // while a device context has it selected.
  UniqueFont font(CreateFontW(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial"));
  {
    ScopedSelection selection(dc.get(), font.get());
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), font.get());
  }
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), before);
}

}  // namespace
}  // namespace engine::win32
