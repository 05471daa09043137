// System faces through GDI, as Wine serves them: whatever the family, the engine hands the text
// engine a whole single-face file it can read.
#include "gdi_font_loader.h"

#include <gtest/gtest.h>

namespace engine::embedder {
namespace {

bool isSingleFaceFile(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 12) return false;
  const std::uint32_t version = (std::uint32_t(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
  return version == 0x00010000 || version == 0x4F54544F /* OTTO */ || version == 0x74727565 /* true */;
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
    EXPECT_TRUE(isSingleFaceFile(font->bytes));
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
  EXPECT_NE(regular->bytes, bold->bytes);
}

}  // namespace
}  // namespace engine::embedder
