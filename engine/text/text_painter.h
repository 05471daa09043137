// TextPainter: puts laid-out text and single glyphs onto a canvas.
//
// Glyphs are rasterised at the device pixel size (logical size × the canvas's device scale),
// so that text is as sharp at 150 % as at 100 %, and placed on whole device pixels: the pen
// position's fraction selects one of the glyph cache's pre-shifted bitmaps instead of
// resampling. Baselines are rounded to whole device pixels, so a line's glyphs share one.
//
// Not for: layout (ParagraphLayout) or choosing faces (FontCollection).
#pragma once

#include <text/glyph_cache.h>
#include <text/paragraph_layout.h>

#include <graphics/canvas.h>

namespace engine::text {

class TextPainter {
 public:
  // The cache must outlive the painter.
  explicit TextPainter(GlyphCache& cache) : cache_(cache) {}

  // origin: the logical top-left of the layout's box.
  void drawParagraph(gfx::Canvas& canvas, const ParagraphLayout& paragraph, gfx::Point origin, gfx::Color color);

  // One code point of a face at an em size, with the line box's top-left at topLeft (the
  // baseline one ascent below it). For an icon font, whose ascent is its em and whose descent
  // is zero, that box is the icon's square. False when the face has no such glyph.
  bool drawCodePoint(gfx::Canvas& canvas, const FontFace& face, char32_t codePoint, float size, gfx::Point topLeft,
                     gfx::Color color);

 private:
  // A line's ink (line_ink.h) with its glyphs' pens from deviceOriginX and on baselineY.
  LineInk measureLine(std::span<const PositionedGlyph> glyphs, float deviceSize, float deviceOriginX, float scale,
                      int baselineY);

  GlyphCache& cache_;
};

}  // namespace engine::text
