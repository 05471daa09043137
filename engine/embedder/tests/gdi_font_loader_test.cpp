// System faces through GDI, as Wine serves them: whatever the family, the engine hands the text
// engine a whole single-face file it can read.
#include <embedder/gdi_font_loader.h>

#include <base/win32/handles.h>

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <span>
#include <vector>

namespace engine::embedder {
namespace {

bool isSingleFaceFile(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12) return false;
  const std::uint32_t version = (std::uint32_t(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
  return version == 0x00010000 || version == 0x4F54544F /* OTTO */ || version == 0x74727565 /* true */;
}

bool sameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) { return std::ranges::equal(a, b); }

// The whole file GDI serves for a family and weight, copied out as GetFontData gives it.
std::vector<std::uint8_t> servedFile(const wchar_t* family, int weight) {
  win32::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
  LOGFONTW description{};
  description.lfHeight = -64;
  description.lfWeight = weight;
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  std::wcsncpy(description.lfFaceName, family, LF_FACESIZE - 1);
  win32::UniqueFont font(CreateFontIndirectW(&description));
  win32::ScopedSelection selection(dc.get(), font.get());
  std::vector<std::uint8_t> bytes(GetFontData(dc.get(), 0, 0, nullptr, 0));
  if (GetFontData(dc.get(), 0, 0, bytes.data(), static_cast<DWORD>(bytes.size())) != bytes.size()) bytes.clear();
  return bytes;
}

TEST(GdiFontLoaderTest, EveryRequestGivesAReadableFace) {
  const struct {
    const wchar_t* family;
    int weight;
    bool italic;
  } cases[] = {
      {L"Arial", 400, false}, {L"Arial", 700, false}, {L"Tahoma", 400, true}, {L"No Such Family 42", 400, false},
      {L"", 400, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.family)) + " " + std::to_string(c.weight));
    auto font = loadSystemFontData(c.family, c.weight, c.italic);
    ASSERT_TRUE(font);
    EXPECT_TRUE(isSingleFaceFile(*font->bytes));
    EXPECT_FALSE(font->face.empty());
  }
}

TEST(GdiFontLoaderTest, AMissingFamilyFallsBackToAnotherFace) {
  auto font = loadSystemFontData(L"No Such Family 42", 400, false);
  ASSERT_TRUE(font);
  EXPECT_NE(font->face, L"No Such Family 42");
}

TEST(GdiFontLoaderTest, BoldIsAnotherFileThanRegular) {
  auto regular = loadSystemFontData(L"Tahoma", 400, false);
  auto bold = loadSystemFontData(L"Tahoma", 700, false);
  ASSERT_TRUE(regular && bold);
  EXPECT_FALSE(sameBytes(*regular->bytes, *bold->bytes));
}

// A single-face file is handed as GDI's own file mapped into memory, not as a private copy of
// it: the same bytes GetFontData copies out, lying in a view of the file.
TEST(GdiFontLoaderTest, ASingleFaceFileIsMappedRatherThanCopied) {
  const struct {
    const wchar_t* family;
    int weight;
  } cases[] = {{L"Arial", 400}, {L"Arial", 700}, {L"Tahoma", 400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.family)) + " " + std::to_string(c.weight));
    auto font = loadSystemFontData(c.family, c.weight, false);
    ASSERT_TRUE(font);
    const std::vector<std::uint8_t> served = servedFile(c.family, c.weight);
    ASSERT_FALSE(served.empty());
    EXPECT_TRUE(sameBytes(*font->bytes, served));
    MEMORY_BASIC_INFORMATION region{};
    ASSERT_NE(VirtualQuery(font->bytes->data(), &region, sizeof(region)), 0u);
    EXPECT_EQ(region.Type, static_cast<DWORD>(MEM_MAPPED)) << "a copy lies in private memory";
  }
}

// Weights a family has no file for select a file it has: with a cache, that file is read once
// and lent to each request for as long as one of them holds it.
TEST(GdiFontLoaderTest, ACacheLendsAHeldFileAgainInsteadOfReadingIt) {
  SystemFontCache cache;
  auto regular = loadSystemFontData(L"Tahoma", 400, false, &cache);
  auto medium = loadSystemFontData(L"Tahoma", 500, false, &cache);
  auto bold = loadSystemFontData(L"Tahoma", 700, false, &cache);
  ASSERT_TRUE(regular && medium && bold);
  EXPECT_EQ(medium->bytes, regular->bytes) << "500 selects the regular file, lent again";
  EXPECT_NE(bold->bytes, regular->bytes);
  EXPECT_FALSE(sameBytes(*bold->bytes, *regular->bytes));

  const std::vector<std::uint8_t> regularFile(regular->bytes->begin(), regular->bytes->end());
  regular.reset();
  medium.reset();
  auto again = loadSystemFontData(L"Tahoma", 400, false, &cache);
  ASSERT_TRUE(again);
  EXPECT_TRUE(sameBytes(*again->bytes, regularFile)) << "read afresh once nobody held it";
  EXPECT_EQ(cache.find(SystemFontCache::FaceKey{}), nullptr);
}

// A family the system lacks is lacked at every weight: once found so, the next weight is served
// the same face as without the cache, without looking for the family again.
TEST(GdiFontLoaderTest, ACacheRemembersAFamilyTheSystemLacks) {
  SystemFontCache cache;
  EXPECT_FALSE(cache.lacks(L"No Such Family 42"));
  auto regular = loadSystemFontData(L"No Such Family 42", 400, false, &cache);
  ASSERT_TRUE(regular);
  EXPECT_TRUE(cache.lacks(L"no such family 42")) << "compared without regard to case, as GDI compares";
  EXPECT_FALSE(cache.lacks(regular->face)) << "the face that served is not lacking";

  for (int weight : {400, 700}) {
    SCOPED_TRACE(weight);
    auto cached = loadSystemFontData(L"No Such Family 42", weight, false, &cache);
    auto uncached = loadSystemFontData(L"No Such Family 42", weight, false);
    ASSERT_TRUE(cached && uncached);
    EXPECT_EQ(cached->face, uncached->face);
    EXPECT_TRUE(sameBytes(*cached->bytes, *uncached->bytes));
  }

  cache.clear();
  EXPECT_FALSE(cache.lacks(L"No Such Family 42")) << "the system's fonts changed: it may have it now";
}

}  // namespace
}  // namespace engine::embedder
