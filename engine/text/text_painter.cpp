#include "text_painter.h"

#include <cmath>

namespace engine::text {

void TextPainter::drawParagraph(gfx::Canvas& canvas, const ParagraphLayout& paragraph, gfx::Point origin,
                                gfx::Color color) {
  const float scale = canvas.deviceScale();
  const float deviceSize = paragraph.fontSize() * scale;
  const gfx::Rect clip = canvas.deviceClip();
  const gfx::Point deviceOrigin = canvas.mapToDevice(origin);
  // Accents and descenders may reach beyond a tight line box; a glyph reaches at most about
  // one em beyond it.
  const float reach = deviceSize;
  for (const TextLine& line : paragraph.lines()) {
    const float top = deviceOrigin.y + line.top * scale;
    const float bottom = top + paragraph.lineHeight() * scale;
    if (bottom + reach < clip.top() || top - reach > clip.bottom()) continue;
    const int baselineY = static_cast<int>(std::lround(deviceOrigin.y + line.baseline * scale));
    for (std::uint32_t i = line.firstGlyph; i < line.glyphEnd; ++i) {
      const PositionedGlyph& glyph = paragraph.glyphs()[i];
      if (!glyph.face) continue;
      drawGlyph(canvas, *glyph.face, glyph.glyph, deviceSize, deviceOrigin.x + glyph.x * scale, baselineY, color);
    }
  }
}

bool TextPainter::drawCodePoint(gfx::Canvas& canvas, const FontFace& face, char32_t codePoint, float size,
                                gfx::Point topLeft, gfx::Color color) {
  const GlyphId glyph = face.glyphFor(codePoint);
  if (glyph == 0) return false;
  const float scale = canvas.deviceScale();
  const gfx::Point deviceTopLeft = canvas.mapToDevice(topLeft);
  const float deviceSize = size * scale;
  const int baselineY = static_cast<int>(std::lround(deviceTopLeft.y + face.lineMetrics(deviceSize).ascent));
  drawGlyph(canvas, face, glyph, deviceSize, deviceTopLeft.x, baselineY, color);
  return true;
}

void TextPainter::drawGlyph(gfx::Canvas& canvas, const FontFace& face, GlyphId glyph, float deviceSize, float deviceX,
                            int baselineY, gfx::Color color) {
  // Per glyph, so without the library calls that std::floor and std::lround become here.
  int x = static_cast<int>(deviceX);
  if (static_cast<float>(x) > deviceX) --x;
  int step = static_cast<int>((deviceX - static_cast<float>(x)) * GlyphCache::kSubpixelSteps + 0.5f);
  if (step == GlyphCache::kSubpixelSteps) {
    step = 0;
    ++x;
  }
  const CachedGlyph& cached = cache_.glyph(face, glyph, deviceSize, step);
  if (cached.box.width == 0) return;
  canvas.drawMask(cached.mask(), x + cached.box.left, baselineY + cached.box.top, color);
}

}  // namespace engine::text
