// The executable's resources as Windows reads them: the version block through the version
// API, the manifest, and the icon group with each image decoded by the system.
#include "host_process.h"

#include <windows.h>
// winver.h needs the types that windows.h declares.
#include <winver.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace host_test {
namespace {

// The program under test as it lies in the stage directory. The version API and the loader both
// get this path, so the tests need a staged build to read.
std::wstring program() { return stageDirectory() + L"\\tarvik_agent.exe"; }

// Holds the executable mapped for reading its resources and releases it on leaving the test.
// Loaded as a data file and image resource, none of its code runs. The handle is null when the
// load fails, so each test asserts it before looking anything up.
struct ResourceModule {
  HMODULE module =
      LoadLibraryExW(program().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ~ResourceModule() {
    if (module) FreeLibrary(module);
  }
};

// Finds a resource by name and type and copies it out, so the bytes stay usable after the module
// is released. A resource that is not there gives an empty string, which the callers' searches and
// size checks then report.
std::string resourceBytes(HMODULE module, const wchar_t* name, const wchar_t* type) {
  HRSRC found = FindResourceW(module, name, type);
  if (!found) return {};
  const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
  return std::string(data, SizeofResource(module, found));
}

// Size, block, then queries: VerQueryValueW hands back pointers into the block instead of copies,
// so the vector has to live as long as any of them is read.
TEST(ResourcesTest, VersionBlockHoldsTheVersionsAndStrings) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(program().c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(program().c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // Each 32-bit half packs two 16-bit numbers, high word first: 0x00010000 is 1 and 0, 0x00000001
  // is 0 and 1, together 1.0.0.1.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);

  WORD* translation = nullptr;
  ASSERT_TRUE(
      VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
  // Here the length is in bytes: 4 is exactly one pair of language and code page, so the strings
  // exist under a single translation.
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 1252);

  const std::pair<const wchar_t*, const wchar_t*> strings[] = {
      {L"FileDescription", L"tarvik_agent"}, {L"InternalName", L"tarvik_agent"},
      {L"ProductName", L"tarvik_agent"},     {L"OriginalFilename", L"tarvik_agent.exe"},
      {L"FileVersion", L"1.0.0+1"},          {L"ProductVersion", L"1.0.0+1"},
      {L"CompanyName", L"Tarvik"},
  };
  for (const auto& [name, expected] : strings) {
    wchar_t* value = nullptr;
    // The key is the translation pair in hexadecimal: language 0x0409 gives 0409 and code page
    // 1252 gives 04e4. If the pair changes, this path has to change with it.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
    ASSERT_TRUE(VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length)) << name;
    EXPECT_EQ(std::wstring(value), expected);
  }
  wchar_t* copyright = nullptr;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904e4\\LegalCopyright",
                             reinterpret_cast<void**>(&copyright), &length));
  EXPECT_NE(std::wstring(copyright).find(L"Tarvik"), std::wstring::npos);
}

TEST(ResourcesTest, ManifestAsksForNoElevationAndPerMonitorAwareness) {
  ResourceModule image;
  ASSERT_NE(image.module, nullptr);
  // Counted through the callback's pointer parameter; returning TRUE keeps the enumeration going,
  // so a second manifest would show as 2. With none, the callback does not run and the count stays
  // 0.
  int manifests = 0;
  EnumResourceNamesW(
      image.module, RT_MANIFEST,
      [](HMODULE, LPCWSTR, LPWSTR, LONG_PTR count) -> BOOL { return ++*reinterpret_cast<int*>(count), TRUE; },
      reinterpret_cast<LONG_PTR>(&manifests));
  EXPECT_EQ(manifests, 1);
  const std::string manifest = resourceBytes(image.module, MAKEINTRESOURCEW(1), RT_MANIFEST);
  for (const char* part : {"level=\"asInvoker\"", "uiAccess=\"false\"", ">PerMonitorV2</dpiAwareness>",
                           "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"}) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  }
  // The loop above has looked for the entry; the same position from the front and from the back
  // means that it occurs once.
  EXPECT_EQ(manifest.find("supportedOS"), manifest.rfind("supportedOS"));
}

#pragma pack(push, 2)
// One entry of the icon group as it is stored. With packing of 2 it takes 4 + 4 + 4 + 2 = 14
// bytes; natural alignment would pad it to 16, and every entry after the first would be read from
// the wrong offset.
struct GroupIconEntry {
  BYTE width, height, colorCount, reserved;
  WORD planes, bitCount;
  DWORD bytesInResource;
  WORD id;
};
#pragma pack(pop)

TEST(ResourcesTest, IconGroupHoldsTenImagesThatTheSystemDecodes) {
  ResourceModule image;
  ASSERT_NE(image.module, nullptr);
  const std::string group = resourceBytes(image.module, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
  ASSERT_GE(group.size(), 6u);
  WORD count = 0;
  // The group starts with three 16-bit words, the last of which, at offset 4, is the number of
  // images. Ten entries make 6 + 10 * 14 = 146 bytes in all.
  std::memcpy(&count, group.data() + 4, 2);
  ASSERT_EQ(count, 10);
  ASSERT_EQ(group.size(), 6 + count * sizeof(GroupIconEntry));

  std::multiset<std::tuple<int, int>> found;
  for (WORD i = 0; i < count; ++i) {
    GroupIconEntry entry;
    std::memcpy(&entry, group.data() + 6 + i * sizeof(GroupIconEntry), sizeof(entry));
    // A byte cannot hold 256, so the format stores that width as 0.
    const int side = entry.width == 0 ? 256 : entry.width;
    found.insert({side, entry.bitCount});
    const std::string bytes = resourceBytes(image.module, MAKEINTRESOURCEW(entry.id), RT_ICON);
    ASSERT_EQ(bytes.size(), entry.bytesInResource);
    if (side == 256) {
      EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    }
    // The system decodes the image at its own size, without scaling to a default one. The icon is
    // not shared, so it has to be destroyed here.
    HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                          static_cast<DWORD>(bytes.size()), TRUE, 0x00030000, side, side, 0);
    EXPECT_NE(icon, nullptr) << side << " at " << entry.bitCount << " bits";
    if (icon) DestroyIcon(icon);
  }
  // A multiset, so that an image stored twice fails the comparison as surely as a missing one; the
  // order within the group does not matter.
  const std::multiset<std::tuple<int, int>> expected{{256, 32}, {48, 4},  {48, 8}, {48, 32}, {32, 4},
                                                     {32, 8},   {32, 32}, {16, 4}, {16, 8},  {16, 32}};
  EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace host_test
