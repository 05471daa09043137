#include <text/glyph_cache.h>
#include "test_fonts.h"

#include <gtest/gtest.h>

namespace engine::text {
namespace {

using testing::TestFonts;

// The x of a glyph's ink centre, in pixels from the pen.
double inkCentreX(const CachedGlyph& glyph) {
  double sum = 0, weighted = 0;
  for (int y = 0; y < glyph.box.height; ++y) {
    for (int x = 0; x < glyph.box.width; ++x) {
      const double coverage = glyph.coverage[std::size_t(y) * glyph.box.width + x];
      sum += coverage;
      weighted += coverage * (glyph.box.left + x + 0.5);
    }
  }
  return weighted / sum;
}

class GlyphCacheTest : public ::testing::Test {
 protected:
  GlyphId glyph(char32_t c) { return t_.arial().glyphFor(c); }
  TestFonts t_;
};

TEST_F(GlyphCacheTest, RasterisesOnceAndThenServesTheSameBitmap) {
  GlyphCache cache;
  const CachedGlyph& first = cache.glyph(t_.arial(), glyph(U'H'), 20, 0);
  // A capital of Liberation Sans stands 0.729 em above the baseline.
  EXPECT_NEAR(-first.box.top, 0.729 * 20, 1.0);
  EXPECT_GT(first.box.width, 0);
  const std::vector<std::uint8_t> pixels = first.coverage;
  const CachedGlyph& second = cache.glyph(t_.arial(), glyph(U'H'), 20, 0);
  EXPECT_EQ(second.coverage, pixels);
  EXPECT_EQ(cache.misses(), 1u);
  EXPECT_EQ(cache.hits(), 1u);
}

TEST_F(GlyphCacheTest, KeepsDistinctEntriesPerFaceSizeGlyphAndSubpixelStep) {
  GlyphCache cache;
  cache.glyph(t_.arial(), glyph(U'a'), 14, 0);
  const struct {
    const char* name;
    const FontFace* face;
    char32_t c;
    float size;
    int step;
  } variants[] = {
      {"other face", &t_.dejaVu(), U'a', 14, 0},
      {"other size", &t_.arial(), U'a', 21, 0},
      {"other glyph", &t_.arial(), U'b', 14, 0},
      {"other subpixel step", &t_.arial(), U'a', 14, 2},
  };
  for (const auto& v : variants) {
    const std::uint64_t misses = cache.misses();
    cache.glyph(*v.face, v.face->glyphFor(v.c), v.size, v.step);
    EXPECT_EQ(cache.misses(), misses + 1) << v.name;
  }
  EXPECT_EQ(cache.entryCount(), 5u);
}

// The ink centre of a box-filtered stem does not move by exactly the shift, but it moves
// right with every step and by less than the pixel that the next whole position would add.
TEST_F(GlyphCacheTest, ShiftedBitmapsMoveTheInkRightStepByStep) {
  GlyphCache cache;
  std::vector<double> centres;
  for (int step = 0; step < GlyphCache::kSubpixelSteps; ++step)
    centres.push_back(inkCentreX(cache.glyph(t_.arial(), glyph(U'l'), 16, step)));
  for (std::size_t i = 1; i < centres.size(); ++i) EXPECT_GT(centres[i], centres[i - 1] + 0.1) << i;
  EXPECT_LT(centres.back() - centres.front(), 1.0);
}

TEST_F(GlyphCacheTest, EvictsTheLeastRecentlyUsedAtTheEntryLimit) {
  GlyphCache cache(GlyphCache::Limits{.maxBytes = 1u << 20, .maxEntries = 3});
  cache.glyph(t_.arial(), glyph(U'a'), 14, 0);
  cache.glyph(t_.arial(), glyph(U'b'), 14, 0);
  cache.glyph(t_.arial(), glyph(U'c'), 14, 0);
  cache.glyph(t_.arial(), glyph(U'a'), 14, 0);  // a is now the most recent, b the least
  cache.glyph(t_.arial(), glyph(U'd'), 14, 0);
  EXPECT_EQ(cache.entryCount(), 3u);

  const std::uint64_t misses = cache.misses();
  cache.glyph(t_.arial(), glyph(U'a'), 14, 0);
  cache.glyph(t_.arial(), glyph(U'c'), 14, 0);
  cache.glyph(t_.arial(), glyph(U'd'), 14, 0);
  EXPECT_EQ(cache.misses(), misses) << "a, c and d should have stayed";
  cache.glyph(t_.arial(), glyph(U'b'), 14, 0);
  EXPECT_EQ(cache.misses(), misses + 1) << "b should have gone";
}

TEST_F(GlyphCacheTest, StaysWithinItsByteBudgetButAlwaysServesTheGlyphAsked) {
  const std::size_t budget = 4000;
  GlyphCache cache(GlyphCache::Limits{.maxBytes = budget, .maxEntries = 1000});
  for (char32_t c = U'a'; c <= U'z'; ++c) {
    cache.glyph(t_.arial(), glyph(c), 24, 0);
    EXPECT_LE(cache.bytesUsed(), budget);
  }
  EXPECT_LT(cache.entryCount(), 26u);

  // 200 px capitals do not fit in the budget at all; each is still drawn, alone in the cache.
  const CachedGlyph& huge = cache.glyph(t_.arial(), glyph(U'W'), 200, 0);
  EXPECT_GT(std::size_t(huge.box.width) * huge.box.height, budget);
  EXPECT_EQ(huge.coverage.size(), std::size_t(huge.box.width) * huge.box.height);
  EXPECT_EQ(cache.entryCount(), 1u);
}

// A cache that turns over reuses the slots of the glyphs it evicts; the buffer a small glyph
// gets there must be about its own size, not the largest glyph the slot ever held, or a long
// session would fill every slot with buffers the size of its largest glyph.
TEST_F(GlyphCacheTest, AGlyphInAnEvictedPlaceHoldsAboutItsOwnSize) {
  GlyphCache cache(GlyphCache::Limits{.maxBytes = 1u << 20, .maxEntries = 1});
  const CachedGlyph& huge = cache.glyph(t_.arial(), glyph(U'W'), 200, 0);
  ASSERT_GT(huge.coverage.capacity(), 10000u);
  for (const float size : {12.f, 13.f}) {
    const CachedGlyph& small = cache.glyph(t_.arial(), glyph(U'a'), size, 0);
    const std::size_t bytes = std::size_t(small.box.width) * small.box.height;
    EXPECT_EQ(small.coverage.size(), bytes) << size;
    EXPECT_LE(small.coverage.capacity(), 2 * bytes + 64) << size;
  }
}

TEST_F(GlyphCacheTest, ForgetsOneFaceAndKeepsTheOthers) {
  GlyphCache cache;
  cache.glyph(t_.arial(), glyph(U'a'), 14, 0);
  cache.glyph(t_.dejaVu(), t_.dejaVu().glyphFor(U'a'), 14, 0);
  cache.glyph(t_.arial(), glyph(U'b'), 14, 0);
  cache.forgetFace(t_.arial());
  EXPECT_EQ(cache.entryCount(), 1u);
  const std::uint64_t misses = cache.misses();
  cache.glyph(t_.dejaVu(), t_.dejaVu().glyphFor(U'a'), 14, 0);
  EXPECT_EQ(cache.misses(), misses);
}

}  // namespace
}  // namespace engine::text
