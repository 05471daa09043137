#include "text_painter.h"

#include <cmath>

namespace engine::text {

namespace {

// Device positions beyond this are off any surface, and may not even convert to an int: a huge
// scale or translation, or one that is not a number at all, draws nothing.
constexpr float kFarOff = 1 << 24;

bool onSomeSurface(float deviceCoordinate) { return deviceCoordinate > -kFarOff && deviceCoordinate < kFarOff; }

}  // namespace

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
    const float baseline = deviceOrigin.y + line.baseline * scale;
    if (!onSomeSurface(baseline)) continue;
    const int baselineY = static_cast<int>(std::lround(baseline));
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
  const float baseline = deviceTopLeft.y + face.lineMetrics(deviceSize).ascent;
  if (!onSomeSurface(baseline)) return true;
  const int baselineY = static_cast<int>(std::lround(baseline));
  drawGlyph(canvas, face, glyph, deviceSize, deviceTopLeft.x, baselineY, color);
  return true;
}

void TextPainter::drawGlyph(gfx::Canvas& canvas, const FontFace& face, GlyphId glyph, float deviceSize, float deviceX,
                            int baselineY, gfx::Color color) {
  if (!onSomeSurface(deviceX)) return;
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
