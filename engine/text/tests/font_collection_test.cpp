/*
 * Checks how faces are found, shared and released, from raw font bytes up to a collection that
 * resolves characters through a chain of faces. A source turns a family and weight into font data,
 * a face is parsed from that data, and the collection keeps the face and builds chains from it.
 * The tests observe this through pointer identity, load counts and byte comparison with the files
 * on disk. The last group runs the same path through a headless embedder's services table, where
 * the embedder owns the bytes and must get them back.
 */
#include <base/read_file.h>
#include <text/font_collection.h>
#include <text/services_font_source.h>
#include "test_fonts.h"

#include <headless/headless_embedder.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace engine::text {
namespace {

using testing::dejaVuSans;
using testing::liberationSans;
using testing::liberationSansBold;
using testing::TestFonts;

// A failed read is recorded but does not stop the caller: gtest's ASSERT macros return without a
// value, so they cannot be used in a function that returns one.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
  base::FileBytes read = base::readFileBytes(path);
  EXPECT_TRUE(read) << path;
  return std::move(read.bytes);
}

// The weights around the gap fix the rule: 500 is 100 away from 400 and 200 away from 700, so it
// takes the regular file, while 600 is nearer to 700 and takes the bold one.
TEST(FileFontSource, PicksTheNearestWeightOfTheFamily) {
  FileFontSource source;
  source.add("Arial", 400, liberationSans());
  source.add("Arial", 700, liberationSansBold());
  const struct {
    int weight;
    std::string expectedFile;
  } cases[] = {
      {100, liberationSans()},     {400, liberationSans()},     {500, liberationSans()},
      {600, liberationSansBold()}, {700, liberationSansBold()}, {900, liberationSansBold()},
  };
  for (const auto& c : cases) {
    auto data = source.load("Arial", c.weight);
    ASSERT_TRUE(data) << c.weight;
    // The data is compared with each file's whole content, which tells the two faces apart without
    // asking the source which one it chose.
    EXPECT_TRUE(std::ranges::equal(data->bytes(), fileBytes(c.expectedFile))) << c.weight;
  }
  EXPECT_TRUE(source.load("arial", 400)) << "family names ignore ASCII case";
  EXPECT_FALSE(source.load("Helvetica", 400));
}

TEST(FontFace, RefusesBytesThatAreNotAReadableFace) {
  const std::vector<std::uint8_t> font = fileBytes(liberationSans());
  // Each case gets past a different check. Eleven bytes are one short of the 12-byte sfnt header,
  // the 16 bytes of text are long enough for a header but hold none, and the last case is a
  // complete font asked for a face it does not contain.
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int index;
  } cases[] = {
      {"empty", {}, 0},
      {"shorter than a header", std::vector<std::uint8_t>(font.begin(), font.begin() + 11), 0},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!', '!'}, 0},
      {"truncated after its table directory", std::vector<std::uint8_t>(font.begin(), font.begin() + 1000), 0},
      {"a second face in a single-face file", font, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(FontFace::fromBytes(c.bytes, c.index), nullptr) << c.name;
  // The same bytes parse when no index is given, so the refusals above come from the damage or the
  // index and not from the font file.
  EXPECT_NE(FontFace::fromBytes(font), nullptr);
}

TEST(FontCollection, FallsBackFaceByFaceForGlyphsThePrimaryLacks) {
  TestFonts t;
  const FontChain& chain = t.fonts.chain("Arial", 400);
  // This must run before the first resolve: the chain grows on demand, and the tick below brings
  // in the second face that the final count expects.
  ASSERT_EQ(chain.faces().size(), 1u) << "a fallback is loaded only for a glyph the primary lacks";
  EXPECT_EQ(chain.primary(), &t.arial());

  const struct {
    char32_t codePoint;
    const FontFace* face;
    bool hasGlyph;
  } cases[] = {
      {U'A', &t.arial(), true},           {U'’', &t.arial(), true},
      {U'✓', &t.dejaVu(), true},           // not in Liberation Sans
      {U'\uFFFD', &t.dejaVu(), true},      // nor is the replacement character
      {U'\U0001F99C', &t.arial(), false},  // in neither: the primary's missing glyph
  };
  for (const auto& c : cases) {
    const ResolvedGlyph resolved = chain.resolve(c.codePoint);
    EXPECT_EQ(resolved.face, c.face) << std::hex << std::uint32_t(c.codePoint);
    EXPECT_EQ(resolved.glyph != 0, c.hasGlyph) << std::hex << std::uint32_t(c.codePoint);
  }
  // One fallback face serves both the tick and U+FFFD, and the character found in neither adds no
  // face.
  EXPECT_EQ(chain.faces().size(), 2u);
}

// Layout asks for its chain on every pass; a family the machine lacks must not send every
// frame back to the disk or the embedder.
TEST(FontCollection, AsksTheSourceOnceForAFamilyItDoesNotHave) {
  // Wraps a file source and counts the requests that reach it, including those that find nothing.
  struct CountingSource : FontSource {
    FileFontSource files;
    int loads = 0;
    std::optional<FontData> load(std::string_view family, int weight) override {
      ++loads;
      return files.load(family, weight);
    }
  } source;
  source.files.add("DejaVu Sans", 400, dejaVuSans());
  FontCollection fonts(source, {"DejaVu Sans"});

  const FontChain& first = fonts.chain("Segoe UI", 400);
  // The first request may try several faces, so its count is taken as a baseline instead of a
  // fixed number. The second chain and the direct face lookup must both leave it unchanged.
  const int loadsAfterFirst = source.loads;
  const FontChain& again = fonts.chain("Segoe UI", 400);
  EXPECT_EQ(fonts.face("Segoe UI", 400), nullptr);
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(source.loads, loadsAfterFirst);
  ASSERT_EQ(first.faces().size(), 1u) << "the fallback stands in for the missing family";
  EXPECT_EQ(first.primary(), fonts.face("DejaVu Sans", 400));
}

// A system that has no file for a weight answers with the nearest one it has; the collection
// then holds that file once, not once per weight asked for.
TEST(FontCollection, HoldsOneFaceForWeightsTheSourceAnswersWithTheSameFile) {
  FileFontSource source;
  source.add("Arial", 400, liberationSans());
  source.add("Arial", 700, liberationSansBold());
  FontCollection fonts(source, {});
  const FontFace* regular = fonts.face("Arial", 400);
  ASSERT_NE(regular, nullptr);
  EXPECT_EQ(fonts.face("Arial", 500), regular);
  const FontFace* bold = fonts.face("Arial", 700);
  ASSERT_NE(bold, nullptr);
  EXPECT_NE(bold, regular);
  EXPECT_EQ(fonts.face("Arial", 800), bold);
  // Goes through a chain as well: equal addresses of the first byte show that weight 500 shares
  // the regular face's buffer, which equal contents would not prove.
  EXPECT_EQ(&fonts.chain("Arial", 500).primary()->bytes().front(), &regular->bytes().front());
}

// Registers two weights of one family with the embedder before a test takes its services table.
// The embedder is a fixture member, so it outlives the sources the tests create as locals.
class ServicesFontSourceTest : public ::testing::Test {
 protected:
  ServicesFontSourceTest() : embedder_(headless::HeadlessOptions{.assetsPath = TEXT_TEST_ASSETS_DIR}) {
    embedder_.addFontFile("Arial", 400, liberationSans());
    embedder_.addFontFile("Arial", 700, liberationSansBold());
  }
  headless::HeadlessEmbedder embedder_;
};

TEST_F(ServicesFontSourceTest, LoadsSystemFacesByFamilyAndWeight) {
  ServicesFontSource source(embedder_.services());
  auto bold = source.load("Arial", 700);
  ASSERT_TRUE(bold);
  EXPECT_TRUE(std::ranges::equal(bold->bytes(), fileBytes(liberationSansBold())));
}

// A face is parsed in the embedder's bytes rather than a copy of them, and gives them back once,
// when it goes (a blob never given back shows as a leak under the sanitizer build).
TEST_F(ServicesFontSourceTest, LendsTheEmbeddersBytesToTheFaceUntilItGoes) {
  // The services table holds plain function pointers, so the replacement lambda cannot capture
  // anything; static locals are reachable from it without a capture.
  static int released = 0;
  static void (*release)(void*, EngineBlob*) = nullptr;
  // A copy of the table with one entry replaced. The context stays the embedder's own, so the
  // forwarded release still reaches it. The source keeps a reference to this copy, which therefore
  // has to be declared before it.
  EngineServices counting = embedder_.services();
  release = counting.releaseBlob;
  released = 0;
  counting.releaseBlob = [](void* context, EngineBlob* blob) {
    ++released;
    release(context, blob);
  };
  ServicesFontSource source(counting);
  {
    // The inner scope ends the collection's life, and the face's with it, before the final count
    // is read.
    FontCollection fonts(source, {});
    const FontFace* face = fonts.face("Arial", 700);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(released, 0);
    EXPECT_TRUE(std::ranges::equal(face->bytes(), fileBytes(liberationSansBold())));
  }
  EXPECT_EQ(released, 1);
}

TEST_F(ServicesFontSourceTest, LoadsIconFontsFromTheAssetsFolder) {
  ServicesFontSource source(embedder_.services());
  for (const AssetFont& icons : ServicesFontSource::materialIconFonts()) {
    // Asset fonts are matched by family alone, so the weight passed here has no influence on which
    // file is read.
    auto data = source.load(icons.family, 400);
    ASSERT_TRUE(data) << icons.family;
    auto face = FontFace::fromData(std::move(*data));
    ASSERT_NE(face, nullptr) << icons.family;
    EXPECT_TRUE(face->hasGlyph(U'\uE88A')) << icons.family << " has no 'home' icon";
  }
}

}  // namespace
}  // namespace engine::text
