/*
 * Checks paragraph layout against real font metrics: text goes through shaping, line breaking and
 * alignment, and the tests read back lines, glyph positions and caret stops. Expected widths are
 * computed from the same faces or by laying out a shorter text, so few pixel values are written
 * down. The style belongs to the fixture and is read at each call, so a reference width must be
 * measured before a test changes the style. Later tests cover carets and clicks, combining marks,
 * ill-formed UTF-8, a collection without faces and the reuse of one layout object.
 */
#include <base/utf8.h>
#include <text/paragraph_layout.h>
#include "test_fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::text {
namespace {

using testing::TestFonts;

// Gives each test its own fonts and a 20-pixel Arial style. The layouts returned here hold
// pointers to faces of the fixture's collection, so they must not outlive it.
class ParagraphLayoutTest : public ::testing::Test {
 protected:
  ParagraphLayout layout(std::string_view text, float maxWidth = ParagraphLayout::kUnbounded,
                         TextAlign align = TextAlign::Left) {
    ParagraphLayout paragraph;
    paragraph.layout(t_.fonts, text, style_, maxWidth, align);
    return paragraph;
  }
  // The unbounded width leaves out spaces at the end, so measuring "a " gives the width of "a".
  float measure(std::string_view text) { return layout(text).width(); }
  // The bare advance in the primary face, without kerning or letter spacing; it is the wrong
  // reference for a character drawn from the fallback.
  float advance(char32_t c) { return t_.arial().advance(t_.arial().glyphFor(c), style_.size); }

  // A line's byte range includes its trailing spaces and hard break, so the pieces joined in order
  // give back the whole text.
  static std::vector<std::string> lineTexts(const ParagraphLayout& paragraph, std::string_view text) {
    std::vector<std::string> lines;
    for (const TextLine& line : paragraph.lines())
      lines.emplace_back(text.substr(line.startByte, line.endByte - line.startByte));
    return lines;
  }

  // Every offset at which a caret may stand: code point starts, and the end.
  static std::vector<std::size_t> caretStops(std::string_view text) {
    // Steps by code point, so it would also list a combining mark or the second half of "\r\n",
    // where the layout has no caret stop of its own. Use it with text that contains neither.
    std::vector<std::size_t> stops;
    for (std::size_t offset = 0; offset < text.size(); offset += base::decodeUtf8(text, offset).length)
      stops.push_back(offset);
    stops.push_back(text.size());
    return stops;
  }

  TestFonts t_;
  TextStyle style_{.family = "Arial", .weight = 400, .size = 20};
};

TEST_F(ParagraphLayoutTest, AppliesPairKerning) {
  const float kern = t_.arial().kerning(t_.arial().glyphFor(U'A'), t_.arial().glyphFor(U'V'), style_.size);
  EXPECT_LT(kern, -0.5f) << "Liberation Sans kerns AV";
  EXPECT_FLOAT_EQ(measure("AV"), advance(U'A') + advance(U'V') + kern);
  // Half of "AA" plus half of "VV" is one A and one V without the AV pair, so the comparison shows
  // the kerning without relying on the value read from the face.
  EXPECT_LT(measure("AV"), measure("AA") / 2 + measure("VV") / 2);
}

TEST_F(ParagraphLayoutTest, AddsLetterSpacingBetweenCharactersOnly) {
  // Taken before the spacing is set, because measure() reads the current style.
  const float plain = measure("abc");
  style_.letterSpacing = 2;
  // Three characters have two gaps, so a spacing of 2 adds 4; the single "a" below has no gap and
  // keeps its plain advance.
  EXPECT_FLOAT_EQ(measure("abc"), plain + 2 * 2);
  EXPECT_FLOAT_EQ(measure("a"), advance(U'a'));
}

TEST_F(ParagraphLayoutTest, WrapsAtWordBoundariesWithinTheWidth) {
  const std::string text = "Contrôles locaux de l’agent";
  // The limits are measured, not guessed. A line exactly as wide as the limit must still fit, and
  // in the trailing-space case the limit ends at the last letter, so the space lies beyond it and
  // yet stays on the first line.
  const struct {
    const char* name;
    float maxWidth;
    std::vector<std::string> lines;
  } cases[] = {
      {"unbounded", ParagraphLayout::kUnbounded, {text}},
      {"exactly its own width", measure(text), {text}},
      {"two words fit", measure("Contrôles locaux") + 1, {"Contrôles locaux ", "de l’agent"}},
      {"trailing space hangs past the width", measure("Contrôles locaux"), {"Contrôles locaux ", "de l’agent"}},
      {"narrower", measure("Contrôles") + 1, {"Contrôles ", "locaux de ", "l’agent"}},
  };
  for (const auto& c : cases) {
    const ParagraphLayout paragraph = layout(text, c.maxWidth);
    EXPECT_EQ(lineTexts(paragraph, text), c.lines) << c.name;
    for (const TextLine& line : paragraph.lines()) EXPECT_LE(line.width, c.maxWidth) << c.name;
  }
}

TEST_F(ParagraphLayoutTest, BreaksAWordWiderThanTheLineWhereItMust) {
  const std::string text = "Analyse… ok";
  // The spare pixel absorbs rounding in the sum but is too little for the "l" that follows, so the
  // first line has to end after "Ana".
  const float maxWidth = measure("Ana") + 1;
  const ParagraphLayout paragraph = layout(text, maxWidth);
  const std::vector<std::string> lines = lineTexts(paragraph, text);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "Ana");
  // The joined lines must equal the text, which shows that forced breaks neither drop nor repeat a
  // byte.
  std::string joined;
  for (const std::string& line : lines) joined += line;
  EXPECT_EQ(joined, text);
  for (const TextLine& line : paragraph.lines()) EXPECT_LE(line.width, maxWidth);

  // Narrower than any one character: one character a line, never an empty line.
  const ParagraphLayout narrow = layout("abc", 1);
  // The character on each line is wider than the limit here, so the width bound checked above does
  // not apply to this case.
  EXPECT_EQ(lineTexts(narrow, "abc"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ParagraphLayoutTest, BreaksLinesAtHardBreaks) {
  // The break's bytes stay with the line they end. A break at the very end therefore leaves a last
  // line with no bytes, where a caret can stand: "a\n" gives two lines.
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty text keeps one line", "", {""}},
      {"newline", "a\nb", {"a\n", "b"}},
      {"CR LF is one break", "a\r\nb", {"a\r\n", "b"}},
      {"lone CR", "a\rb", {"a\r", "b"}},
      {"a final break opens an empty line", "a\n", {"a\n", ""}},
      {"blank line between", "a\n\nb", {"a\n", "\n", "b"}},
  };
  for (const auto& c : cases) {
    const ParagraphLayout paragraph = layout(c.text);
    EXPECT_EQ(lineTexts(paragraph, c.text), c.lines) << c.name;
    // Empty lines count in full, so "a\n" is two line heights tall.
    EXPECT_FLOAT_EQ(paragraph.height(), paragraph.lineHeight() * c.lines.size()) << c.name;
  }
}

TEST_F(ParagraphLayoutTest, PlacesLinesByLineHeightWithTheLeadingSharedAboveAndBelow) {
  const LineMetrics metrics = t_.arial().lineMetrics(style_.size);
  const ParagraphLayout natural = layout("a\nb");
  // The leading is the line height minus ascent and descent. Here that is the face's own line gap,
  // and half of it goes above the first line.
  EXPECT_FLOAT_EQ(natural.lineHeight(), metrics.ascent + metrics.descent + metrics.lineGap);
  EXPECT_FLOAT_EQ(natural.firstBaseline(), metrics.lineGap / 2 + metrics.ascent);

  style_.lineHeight = 30;
  const ParagraphLayout set = layout("a\nb");
  EXPECT_FLOAT_EQ(set.height(), 60);
  // The same rule with a set height: what 30 leaves after ascent and descent is halved, and the
  // first baseline lies one ascent below the upper half.
  EXPECT_FLOAT_EQ(set.firstBaseline(), (30 - metrics.ascent - metrics.descent) / 2 + metrics.ascent);
  EXPECT_FLOAT_EQ(set.lines()[1].baseline - set.lines()[0].baseline, 30);
}

TEST_F(ParagraphLayoutTest, AlignsEachLineInTheBox) {
  // The two spaces at the end hang, so alignment works from the width without them. A text 120
  // wide in a box of 300 would start at 90 when centred and at 180 when set right.
  const std::string text = "État de l’agent  ";
  const float textWidth = measure("État de l’agent");
  const struct {
    TextAlign align;
    float maxWidth;
    float left;
  } cases[] = {
      {TextAlign::Left, 300, 0},
      {TextAlign::Center, 300, (300 - textWidth) / 2},
      {TextAlign::Right, 300, 300 - textWidth},
      {TextAlign::Right, ParagraphLayout::kUnbounded, 0},
  };
  for (const auto& c : cases) {
    const ParagraphLayout paragraph = layout(text, c.maxWidth, c.align);
    EXPECT_NEAR(paragraph.lines()[0].left, c.left, 1e-3) << int(c.align);
    // Glyph positions already include the line's offset, so a reader of the glyphs must not add
    // the line's left again.
    EXPECT_NEAR(paragraph.glyphs()[0].x, c.left, 1e-3) << int(c.align);
    EXPECT_NEAR(paragraph.width(), textWidth, 1e-3) << "spaces at the end are not measured";
  }
  // Lines of different widths each find their own place.
  const ParagraphLayout two = layout("a\nabc", 100, TextAlign::Right);
  // Right alignment uses each line's own width, so the shorter "a" starts further right than
  // "abc".
  EXPECT_NEAR(two.lines()[0].left, 100 - measure("a"), 1e-3);
  EXPECT_NEAR(two.lines()[1].left, 100 - measure("abc"), 1e-3);
}

// Accents, the typographic apostrophe and the ellipsis are single code points that the text
// face has: each becomes one glyph of Liberation Sans, none the missing-glyph box.
TEST_F(ParagraphLayoutTest, DrawsFrenchTextFromThePrimaryFace) {
  for (const std::string text : {"Contrôles locaux", "État de l’agent", "Analyse…"}) {
    const ParagraphLayout paragraph = layout(text);
    // The list of stops also holds the end of the text, which has no glyph, hence the one less.
    ASSERT_EQ(paragraph.glyphs().size(), caretStops(text).size() - 1) << text;
    for (const PositionedGlyph& glyph : paragraph.glyphs()) {
      EXPECT_EQ(glyph.face, &t_.arial()) << text << " at " << glyph.byteOffset;
      EXPECT_NE(glyph.glyph, 0u) << text << " at " << glyph.byteOffset;
    }
  }
  EXPECT_FLOAT_EQ(measure("…"), advance(U'…'));
}

TEST_F(ParagraphLayoutTest, TakesAGlyphThePrimaryLacksFromTheFallbackFace) {
  const std::string text = "OK ✓";
  const ParagraphLayout paragraph = layout(text);
  const PositionedGlyph& tick = paragraph.glyphs().back();
  EXPECT_EQ(tick.face, &t_.dejaVu());
  EXPECT_EQ(tick.glyph, t_.dejaVu().glyphFor(U'✓'));
  // The advance must come from the face that supplies the glyph; the primary's metrics would
  // misplace whatever follows.
  EXPECT_FLOAT_EQ(tick.advance, t_.dejaVu().advance(tick.glyph, style_.size));
  // The tick is the last character and not a space, so its right edge is the width of the
  // paragraph.
  EXPECT_FLOAT_EQ(paragraph.width(), tick.x + tick.advance);
}

TEST_F(ParagraphLayoutTest, MapsEveryCaretOffsetToXAndBack) {
  const std::string text = "État de l’agent: Contrôles locaux, Analyse…";
  for (const float maxWidth : {ParagraphLayout::kUnbounded, 120.f}) {
    const ParagraphLayout paragraph = layout(text, maxWidth);
    // Starting below zero lets the first caret, at x 0 on the first line, pass the strictly
    // increasing check.
    float previousX = -1, previousTop = 0;
    for (const std::size_t offset : caretStops(text)) {
      const gfx::Point caret = paragraph.caretPosition(offset);
      // The caret's y is the top of its line, so one pixel is added to put the click inside that
      // line and not on the boundary with the one above. At a wrap the caret stands at the start
      // of the next line, and the click must find the same offset there.
      EXPECT_EQ(paragraph.offsetAt({caret.x, caret.y + 1}), offset) << "offset " << offset << " width " << maxWidth;
      // The order of x holds within one line; after a wrap x starts again from the left, so the
      // comparison is skipped.
      if (caret.y == previousTop) {
        EXPECT_GT(caret.x, previousX) << "offset " << offset;
      }
      previousX = caret.x;
      previousTop = caret.y;
    }
    EXPECT_EQ(paragraph.lines().size() > 1, maxWidth < 1000) << "the narrow case should wrap";
  }
}

TEST_F(ParagraphLayoutTest, FindsTheNearestCaretForAClick) {
  // By bytes, "É" takes 0 and 1, "t" 2, "a" 3, "t" 4, the newline 5, "d" 6 and "e" 7, and the end
  // is 8.
  const std::string text = "État\nde";  // "É" is two bytes
  const ParagraphLayout paragraph = layout(text);
  // These two carets enclose the first "t". Clicks at 0.3 and 0.7 of the way between them fall on
  // either side of the midpoint, where the nearest stop changes.
  const float t0 = paragraph.xForOffset(2), t1 = paragraph.xForOffset(3);
  const float lineHeight = paragraph.lineHeight();
  // Past the end of the first line the answer is 5, before the newline, because 6 would put the
  // caret on the second line. Above or below the text, the first or last line is used with the
  // same x.
  const struct {
    const char* name;
    gfx::Point click;
    std::size_t offset;
  } cases[] = {
      {"left of the text", {-50, 5}, 0},
      {"left half of t", {t0 + (t1 - t0) * 0.3f, 5}, 2},
      {"right half of t", {t0 + (t1 - t0) * 0.7f, 5}, 3},
      {"past the end of a line ending in a break", {500, 5}, 5},
      {"above the text", {500, -40}, 5},
      {"second line", {-50, lineHeight + 5}, 6},
      {"below the text, past its end", {500, lineHeight * 5}, text.size()},
  };
  for (const auto& c : cases) EXPECT_EQ(paragraph.offsetAt(c.click), c.offset) << c.name;

  // Offsets inside "É" stand before it; offsets past the end stand at the end.
  EXPECT_FLOAT_EQ(paragraph.xForOffset(1), paragraph.xForOffset(0));
  EXPECT_EQ(paragraph.caretPosition(99), paragraph.caretPosition(text.size()));
}

TEST_F(ParagraphLayoutTest, KeepsACombiningMarkWithItsBase) {
  // The accent starts at byte 2, after "d" at 0 and "e" at 1, so 2 is the offset that must never
  // be a caret stop or the start of a line.
  const std::string text = "de\u0301ja";  // "déjà" with a decomposed é
  const ParagraphLayout paragraph = layout(text);
  EXPECT_FLOAT_EQ(paragraph.xForOffset(2), paragraph.xForOffset(1)) << "no caret between e and its accent";
  // Sweeps the line in half-pixel steps, from left of the text to past its end, since a wrong stop
  // could show at a single x.
  for (float x = -5; x < paragraph.width() + 5; x += 0.5f) EXPECT_NE(paragraph.offsetAt({x, 5}), 2u) << x;

  // At a width of 1 a break is forced wherever one is allowed, which makes a split between base
  // and accent visible.
  const ParagraphLayout narrow = layout(text, 1);
  for (const TextLine& line : narrow.lines()) EXPECT_NE(line.startByte, 2u) << "a forced break split the cluster";
}

// Stray bytes become U+FFFD (drawn from the fallback face, Liberation Sans has none) and the
// text around them survives; carets walk the result without reading past the end.
TEST_F(ParagraphLayoutTest, LaysOutInvalidUtf8WithReplacementCharacters) {
  // The counts follow how ill-formed bytes are grouped. E2 80 is the valid start of a longer
  // sequence and becomes one replacement, so "ab" plus it gives 3. C0 AF and ED A0 80 start
  // nothing valid, so each byte is replaced on its own: 2 glyphs, and 3 between "x" and "y" for 5.
  const struct {
    const char* name;
    std::string bytes;
    std::size_t glyphs;
  } cases[] = {
      {"lone continuation", "a\x80z", 3},  {"truncated sequence at the end", "ab\xE2\x80", 3},
      {"overlong slash", "\xC0\xAF", 2},   {"surrogate", "x\xED\xA0\x80y", 5},
      {"only garbage", "\xFF\xFE\xFD", 3},
  };
  for (const auto& c : cases) {
    const ParagraphLayout paragraph = layout(c.bytes, 30);
    ASSERT_EQ(paragraph.glyphs().size(), c.glyphs) << c.name;
    for (const PositionedGlyph& glyph : paragraph.glyphs()) {
      // The ASCII letters come from the primary face and are skipped. These texts hold no
      // well-formed multi-byte character, so a glyph starting at a higher byte has to be a
      // replacement.
      if (static_cast<unsigned char>(c.bytes[glyph.byteOffset]) < 0x80) continue;
      EXPECT_EQ(glyph.face, &t_.dejaVu()) << c.name;
      EXPECT_EQ(glyph.glyph, t_.dejaVu().glyphFor(base::kReplacementCharacter)) << c.name;
    }
    // Goes one past the end and also through offsets inside a replaced sequence, which callers may
    // pass as well.
    for (std::size_t offset = 0; offset <= c.bytes.size() + 1; ++offset) {
      const std::size_t back = paragraph.offsetAt(paragraph.caretPosition(offset));
      EXPECT_LE(back, c.bytes.size()) << c.name;
    }
  }
}

TEST_F(ParagraphLayoutTest, KeepsALineOfRoomWhenNoFaceIsAvailable) {
  FileFontSource nothing;
  // The source is empty, so neither Arial nor the named fallback can be loaded.
  FontCollection fonts(nothing, {"DejaVu Sans"});
  ParagraphLayout paragraph;
  paragraph.layout(fonts, "Tarvik", style_, 100);
  EXPECT_EQ(paragraph.width(), 0);
  // The line keeps a height although nothing is drawn, so a field without fonts does not collapse.
  EXPECT_GT(paragraph.height(), 0);
  EXPECT_EQ(paragraph.offsetAt({50, 5}), 0u);
}

// A kept layout is laid out again each time its text or width changes.
TEST_F(ParagraphLayoutTest, ForgetsThePreviousTextWhenLaidOutAgain) {
  ParagraphLayout paragraph;
  // The first layout leaves more lines and glyphs, and a narrower limit, than the second. Anything
  // carried over would show in the counts, in the width or in the click, which must land at 2, the
  // end of "ok".
  paragraph.layout(t_.fonts, "a long first text\nwith two lines", style_, 80);
  paragraph.layout(t_.fonts, "ok", style_);
  EXPECT_EQ(paragraph.lines().size(), 1u);
  EXPECT_EQ(paragraph.glyphs().size(), 2u);
  EXPECT_FLOAT_EQ(paragraph.width(), measure("ok"));
  EXPECT_EQ(paragraph.offsetAt({500, 5}), 2u);
}

}  // namespace
}  // namespace engine::text
