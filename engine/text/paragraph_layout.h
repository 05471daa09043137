// ParagraphLayout: where every character of a UTF-8 paragraph goes, in logical pixels.
//
// Left-to-right text only, one style per paragraph, one glyph per code point (no shaping
// beyond pair kerning, which is what Latin text needs). Lines break after spaces, at a hard
// break ("\n", "\r\n" or "\r"), and inside a word only when the word alone is wider than the
// line. Spaces at the end of a wrapped line hang past the width and are not counted for
// alignment.
//
// Coordinates: x from the left of the alignment box (0 to maxWidth, or to the widest line when
// the width is unbounded), y from the top of the first line.
//
// A layout object is meant to be kept and laid out again when its text or width changes: its
// storage is reused, so laying out the same text every frame makes no heap allocation once the
// collection has loaded the faces.
#pragma once

#include <text/font_collection.h>
#include <text/line_ink.h>
#include <text/text_style.h>

#include <graphics/geometry.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

namespace engine::text {

struct PositionedGlyph {
  const FontFace* face = nullptr;  // null for what is not drawn: breaks, control characters
  GlyphId glyph = 0;
  std::uint32_t byteOffset = 0;  // where its code point starts in the text
  float x = 0;                   // pen position on the line's baseline
  float advance = 0;
  // Combining marks and joiners: drawn, but a caret never stops before them.
  bool continuesCluster = false;
};

struct TextLine {
  std::uint32_t firstGlyph = 0;
  std::uint32_t glyphEnd = 0;
  std::uint32_t startByte = 0;
  std::uint32_t endByte = 0;  // exclusive; includes trailing spaces and the hard break
  float left = 0;             // x where the line starts after alignment
  float width = 0;            // without trailing spaces
  float top = 0;
  float baseline = 0;
};

class ParagraphLayout {
 public:
  static constexpr float kUnbounded = std::numeric_limits<float>::infinity();

  void layout(FontCollection& fonts, std::string_view utf8, const TextStyle& style, float maxWidth = kUnbounded,
              TextAlign align = TextAlign::Left);

  // The widest line, without hanging spaces: what the text needs, whatever maxWidth was.
  float width() const { return width_; }
  float height() const { return lineHeight_ * static_cast<float>(lines_.size()); }
  float firstBaseline() const { return lines_.empty() ? 0 : lines_.front().baseline; }
  float lineHeight() const { return lineHeight_; }
  float fontSize() const { return fontSize_; }

  std::span<const TextLine> lines() const { return lines_; }
  std::span<const PositionedGlyph> glyphs() const { return glyphs_; }

  // The caret before the code point at byteOffset (an offset inside a code point counts as its
  // start; past the end as the end): x and the top of its line. An offset where a line wraps
  // belongs to the start of the next line.
  gfx::Point caretPosition(std::size_t byteOffset) const;
  float xForOffset(std::size_t byteOffset) const { return caretPosition(byteOffset).x; }
  // The caret offset nearest to a point: the line under y (the first or last line beyond
  // them), then the nearest caret stop on it.
  std::size_t offsetAt(gfx::Point point) const;

  // What the lines drew where they were last painted (line_ink.h): the painter's to fill, kept
  // with the layout it describes and forgotten when that is laid out again.
  LineInkCache& lineInk() const { return lineInk_; }

 private:
  struct Cluster {
    const FontFace* face;
    GlyphId glyph;
    char32_t codePoint;
    std::uint32_t byteOffset;
    float advance;
    float leading;  // kerning with the previous character plus letter spacing
    bool continuesCluster;
  };

  void shape(const FontChain& chain, std::string_view utf8, const TextStyle& style);
  void breakLines(float maxWidth);
  void placeLines(const FontFace* primary, const TextStyle& style, float maxWidth, TextAlign align);
  std::size_t lineForOffset(std::size_t byteOffset) const;
  float lineEndX(const TextLine& line) const;

  std::vector<Cluster> clusters_;
  std::vector<PositionedGlyph> glyphs_;
  std::vector<TextLine> lines_;
  std::uint32_t textSize_ = 0;
  float width_ = 0;
  float lineHeight_ = 0;
  float fontSize_ = 0;
  mutable LineInkCache lineInk_;
};

}  // namespace engine::text
