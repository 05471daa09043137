/*
 * Draws text through TextPainter onto small surfaces and checks the alpha left there against font
 * and layout metrics, or against a second drawing. The record tests compare lists of paint
 * operations instead, taken from paragraphs drawn or only recorded at given origins. Within a test
 * one set of faces, one glyph cache and one painter serve all drawings, so face pointers, which
 * enter a line's fingerprint, stay comparable.
 */
#include <base/read_file.h>
#include <text/text_painter.h>
#include "test_fonts.h"

#include <graphics/paint_record.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::text {
namespace {

using testing::TestFonts;

// Opaque black has zero colour channels, so only the alpha byte tells ink from blank; hence the
// shifts by 24 below.
constexpr gfx::Color kBlack = gfx::Color(0xFF000000u);

struct Ink {
  // The box starts inside out, so the first inked pixel replaces all four edges. That pixel makes
  // right at least 1, which lets a negative right mean empty; height() is meaningless until
  // empty() is false.
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // right and bottom exclusive
  bool empty() const { return right < 0; }
  int height() const { return bottom - top; }
};

Ink inkOf(const gfx::Surface& surface) {
  Ink ink;
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      if ((surface.pixel(x, y) >> 24) == 0) continue;
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      ink.right = std::max(ink.right, x + 1);
      ink.bottom = std::max(ink.bottom, y + 1);
    }
  }
  return ink;
}

// The alpha of the inked part, row by row, for comparing two drawings placed differently.
std::vector<std::uint8_t> inkAlpha(const gfx::Surface& surface) {
  const Ink ink = inkOf(surface);
  std::vector<std::uint8_t> alpha;
  // With no ink, top lies below bottom and the loop never runs. Two blank surfaces therefore
  // compare equal, so a caller must first assert that there is ink.
  for (int y = ink.top; y < ink.bottom; ++y)
    for (int x = ink.left; x < ink.right; ++x) alpha.push_back(surface.pixel(x, y) >> 24);
  return alpha;
}

class TextPainterTest : public ::testing::Test {
 protected:
  ParagraphLayout layout(std::string_view text, const TextStyle& style) {
    ParagraphLayout paragraph;
    paragraph.layout(t_.fonts, text, style);
    return paragraph;
  }

  TestFonts t_;
  // Declared before painter_, which keeps a reference to it and must be destroyed first.
  GlyphCache cache_;
  TextPainter painter_{cache_};
};

// Glyphs are rasterised at the device size: at 150 % the ink is 1.5 times as tall, not a 100 %
// bitmap placed at 150 % positions.
TEST_F(TextPainterTest, DrawsTextInItsBoxAtTheDeviceScale) {
  const TextStyle style{.family = "Arial", .size = 20};
  const ParagraphLayout paragraph = layout("État", style);
  // Box tops are negative above the baseline, so a top of -90 at size 100 means 0.9 em, or 27
  // pixels at size 20 and scale 1.5.
  const float capitalWithAccent = -t_.arial().glyphBox(t_.arial().glyphFor(U'É'), 100, 0).top / 100.f;
  for (const float scale : {1.f, 1.25f, 1.5f, 2.f}) {
    gfx::Surface surface(int(120 * scale), int(40 * scale));
    gfx::Canvas canvas(surface, scale);
    canvas.translate(4, 2);  // the origin below is relative to this
    painter_.drawParagraph(canvas, paragraph, {6, 3}, kBlack);

    const Ink ink = inkOf(surface);
    ASSERT_FALSE(ink.empty()) << scale;
    // The translation (4, 2) plus the origin (6, 3) puts the box at logical (10, 5), the source of
    // the 10 and 5 in these checks. The tolerance covers the painter's rounding of the baseline to
    // a whole pixel.
    const float baseline = (5 + paragraph.firstBaseline()) * scale;
    EXPECT_NEAR(ink.bottom, baseline, 1.5) << "no descender in État, scale " << scale;
    EXPECT_NEAR(ink.height(), capitalWithAccent * style.size * scale, 2.0) << scale;
    EXPECT_GE(ink.left, std::floor(10 * scale) - 1) << scale;
    EXPECT_LE(ink.right, std::ceil((10 + paragraph.width()) * scale) + 1) << scale;
    EXPECT_GE(ink.top, std::floor(5 * scale)) << scale;
  }
}

TEST_F(TextPainterTest, DrawsAGlyphMissingFromThePrimaryWithTheFallbackFace) {
  const TextStyle arial{.family = "Arial", .size = 24};
  const TextStyle dejaVu{.family = "DejaVu Sans", .size = 24};
  gfx::Surface viaFallback(60, 60), direct(60, 60);
  gfx::Canvas fallbackCanvas(viaFallback, 1), directCanvas(direct, 1);
  painter_.drawParagraph(fallbackCanvas, layout("✓", arial), {10, 10}, kBlack);
  painter_.drawParagraph(directCanvas, layout("✓", dejaVu), {10, 10}, kBlack);

  // The two layouts may put their baselines at different heights, so only the cropped alpha is
  // compared. Without this check two blank drawings would pass.
  ASSERT_FALSE(inkOf(direct).empty());
  EXPECT_EQ(inkAlpha(viaFallback), inkAlpha(direct));
}

TEST_F(TextPainterTest, DrawsAnIconCodePointInsideItsSquare) {
  base::FileBytes read = base::readFileBytes(std::string(TEXT_TEST_ASSETS_DIR) + "/fonts/material-icons-outlined.ttf");
  ASSERT_TRUE(read);
  const auto icons = FontFace::fromBytes(std::move(read.bytes));
  ASSERT_NE(icons, nullptr);

  const float scale = 1.5f;
  gfx::Surface surface(60, 60);
  gfx::Canvas canvas(surface, scale);
  EXPECT_TRUE(painter_.drawCodePoint(canvas, *icons, U'\uE88A', 24, {8, 8}, kBlack));  // "home"
  const Ink ink = inkOf(surface);
  ASSERT_FALSE(ink.empty());
  // The square runs from 8 × 1.5 = 12 to (8 + 24) × 1.5 = 48. Ink taller than 24 of those 36
  // pixels cannot come from an icon rasterised at its logical size.
  EXPECT_GE(ink.left, 12);
  EXPECT_GE(ink.top, 12);
  EXPECT_LE(ink.right, 48);
  EXPECT_LE(ink.bottom, 48);
  EXPECT_GT(ink.height(), 24) << "an icon fills most of its square";

  gfx::Surface blank(60, 60);
  gfx::Canvas blankCanvas(blank, scale);
  // The face has no glyph for this emoji, so the call returns false before it touches the canvas.
  EXPECT_FALSE(painter_.drawCodePoint(blankCanvas, *icons, U'\U0001F600', 24, {8, 8}, kBlack));
  EXPECT_TRUE(inkOf(blank).empty());
}

// What a frame learns before it repaints: each line of text is one call of the paint record,
// recorded alike whether the canvas draws or only records, holding every pixel the line inks,
// and named so that the line recorded again in the same place matches and anything that
// changes its pixels does not.
class TextRecordTest : public TextPainterTest {
 protected:
  std::vector<gfx::PaintRecord::Op> record(const ParagraphLayout& paragraph, gfx::Point origin, bool rasterise,
                                           gfx::Surface& surface) {
    gfx::Canvas canvas(surface, 1.5f);
    canvas.translate(0.3f, 0.1f);
    gfx::PaintRecord record;
    canvas.setRecord(&record, rasterise);
    painter_.drawParagraph(canvas, paragraph, origin, kBlack);
    // The operations are copied out because the record ends with this call.
    return {record.ops().begin(), record.ops().end()};
  }
  std::vector<gfx::PaintRecord::Op> record(const ParagraphLayout& paragraph, gfx::Point origin,
                                           bool rasterise = false) {
    gfx::Surface surface(200, 120);
    return record(paragraph, origin, rasterise, surface);
  }

  const TextStyle style_{.family = "Arial", .size = 18};
};

TEST_F(TextRecordTest, ALineIsOneCallHoldingEveryPixelItInks) {
  const ParagraphLayout paragraph = layout("Jeton\nd’enrôlement", style_);
  gfx::Surface surface(200, 120);
  const auto ops = record(paragraph, {4.4f, 6.7f}, true, surface);
  ASSERT_EQ(ops.size(), 2u);
  ASSERT_FALSE(inkOf(surface).empty());
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      if ((surface.pixel(x, y) >> 24) == 0) continue;
      // One pixel as a rectangle, so that intersecting a line's bounds amounts to lying within
      // them.
      const gfx::PixelRect pixel{x, y, x + 1, y + 1};
      ASSERT_TRUE(std::ranges::any_of(ops, [&](const auto& op) { return op.bounds.intersects(pixel); }))
          << x << "," << y << " inked outside the recorded lines";
    }
  }
}

TEST_F(TextRecordTest, RecordingAloneRecordsWhatDrawingRecords) {
  const ParagraphLayout drawnFirst = layout("Lancer les contrôles", style_);
  const auto drawn = record(drawnFirst, {5, 5}, true);
  EXPECT_EQ(record(drawnFirst, {5, 5}, false), drawn) << "only recording after a drawing";
  // A paragraph keeps the ink measured for its lines, so drawnFirst can no longer show a first
  // measurement. This fresh layout can, and its glyphs come from the same faces.
  const ParagraphLayout recordedFirst = layout("Lancer les contrôles", style_);
  EXPECT_EQ(record(recordedFirst, {5, 5}, false), drawn) << "only recording, the first time";
  EXPECT_EQ(record(recordedFirst, {5, 5}, true), drawn) << "drawing after only recording";
}

TEST_F(TextRecordTest, TheSameLineInTheSamePlaceMatchesAndAnyChangeDoesNot) {
  ParagraphLayout paragraph = layout("Région", style_);
  const auto first = record(paragraph, {5, 5});
  EXPECT_EQ(record(paragraph, {5, 5}), first);
  // At scale 1.5 with the 0.3 translation, a pen at the line's start moves from 7.95 to 8.25. The
  // first rounds to pixel 8, step 0, the second to pixel 8, step 1: another pre-shifted bitmap, so
  // another fingerprint.
  EXPECT_NE(record(paragraph, {5.2f, 5}), first) << "moved by a fraction of a pixel";
  EXPECT_EQ(record(paragraph, {5, 5}), first) << "moved back";
  // Origin, scale and line count are all that the painter passes when it asks for kept ink, and
  // none changes here, so the new layout itself must discard the old measurements.
  paragraph.layout(t_.fonts, "Régime", style_);  // the same line count, other glyphs
  EXPECT_NE(record(paragraph, {5, 5}), first) << "laid out again with other text";
}

}  // namespace
}  // namespace engine::text
