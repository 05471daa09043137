// FontFace: one TrueType/OpenType face, owning its bytes, with the metrics and outlines that
// layout and the glyph cache need.
//
// All sizes are em sizes in pixels (a 14 px font has a 14 px em square), the way type scales
// are written. The face knows nothing about logical and device pixels: layout asks in logical
// pixels, the glyph cache rasterises at device pixels.
//
// Glyph and kerning lookups are memoised inside the face, so a face is used by one thread at a
// time (the loop thread that lays out and paints).
//
// Not for: choosing a face (FontCollection) or caching bitmaps (GlyphCache).
#pragma once

#include <text/font_data.h>
#include <cstddef>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine::text {

using GlyphId = std::uint32_t;

struct LineMetrics {
  float ascent = 0;   // above the baseline, positive
  float descent = 0;  // below the baseline, positive
  float lineGap = 0;
};

// The pixel box of a rasterised glyph relative to its pen position on the baseline, y down.
struct GlyphBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

class FontFace {
 public:
  // Null when the bytes are not a face that can be read (truncated, not a font, no such index
  // in a collection).
  static std::unique_ptr<FontFace> fromData(FontData data, int faceIndex = 0);
  static std::unique_ptr<FontFace> fromBytes(std::vector<std::uint8_t> bytes, int faceIndex = 0) {
    return fromData(FontData(std::move(bytes)), faceIndex);
  }

  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // 0 (the face's "missing glyph") when the face has no glyph for the code point.
  GlyphId glyphFor(char32_t codePoint) const;
  bool hasGlyph(char32_t codePoint) const { return glyphFor(codePoint) != 0; }

  LineMetrics lineMetrics(float emPixels) const;
  float advance(GlyphId glyph, float emPixels) const;
  // The pair adjustment (kern table or GPOS pair positioning), usually negative.
  float kerning(GlyphId left, GlyphId right, float emPixels) const;

  // shiftX in [0, 1): where the pen sits inside its pixel, so that glyphs placed at fractional
  // positions keep their spacing while the bitmap itself lands on whole pixels.
  GlyphBox glyphBox(GlyphId glyph, float emPixels, float shiftX) const;
  // Draws the glyph's coverage into a buffer sized by glyphBox with the same arguments.
  void rasterize(GlyphId glyph, float emPixels, float shiftX, std::uint8_t* pixels, int stride) const;

  std::size_t byteSize() const { return data_.bytes().size(); }
  std::span<const std::uint8_t> bytes() const { return data_.bytes(); }

 private:
  struct Parsed;
  FontFace(FontData data, std::unique_ptr<Parsed> parsed);

  // The parser keeps pointers into the bytes, so the face is neither copied nor moved.
  FontData data_;
  std::unique_ptr<Parsed> parsed_;
};

}  // namespace engine::text
