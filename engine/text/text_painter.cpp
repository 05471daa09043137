#include <text/text_painter.h>

#include <graphics/pixel_rect.h>

#include <bit>
#include <cmath>

namespace engine::text {

namespace {

// Device positions beyond this are off any surface, and may not even convert to an int: a huge
// scale or translation, or one that is not a number at all, draws nothing.
constexpr float kFarOff = 1 << 24;

bool onSomeSurface(float deviceCoordinate) { return deviceCoordinate > -kFarOff && deviceCoordinate < kFarOff; }

// Where a glyph whose pen is at deviceX goes: the whole pixel, and the quarter pixel that
// chooses its pre-shifted bitmap.
struct GlyphPlace {
  int x;
  int step;
};

GlyphPlace placeGlyph(float deviceX) {
  // Per glyph, so without the library calls that std::floor and std::lround become here.
  int x = static_cast<int>(deviceX);
  if (static_cast<float>(x) > deviceX) --x;
  int step = static_cast<int>((deviceX - static_cast<float>(x)) * GlyphCache::kSubpixelSteps + 0.5f);
  if (step == GlyphCache::kSubpixelSteps) {
    step = 0;
    ++x;
  }
  return {x, step};
}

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
  const std::span<const TextLine> lines = paragraph.lines();
  // Each line is one call of the record, named by its glyphs and where they go.
  const std::span<LineInk> inks =
      canvas.recording() ? paragraph.lineInk().at(deviceOrigin, scale, lines.size()) : std::span<LineInk>{};
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const TextLine& line = lines[l];
    const float top = deviceOrigin.y + line.top * scale;
    const float bottom = top + paragraph.lineHeight() * scale;
    if (bottom + reach < clip.top() || top - reach > clip.bottom()) continue;
    const float baseline = deviceOrigin.y + line.baseline * scale;
    if (!onSomeSurface(baseline)) continue;
    const int baselineY = static_cast<int>(std::lround(baseline));
    const std::span<const PositionedGlyph> glyphs =
        paragraph.glyphs().subspan(line.firstGlyph, line.glyphEnd - line.firstGlyph);
    if (!inks.empty()) {
      LineInk& ink = inks[l];
      if (!ink.known) ink = measureLine(glyphs, deviceSize, deviceOrigin.x, scale, baselineY);
      if (ink.bounds.width <= 0 || !canvas.recordMaskRun(ink.fingerprint, color, ink.bounds)) continue;
    }
    for (const PositionedGlyph& glyph : glyphs) {
      if (!glyph.face || !onSomeSurface(deviceOrigin.x + glyph.x * scale)) continue;
      const GlyphPlace place = placeGlyph(deviceOrigin.x + glyph.x * scale);
      const CachedGlyph& cached = cache_.glyph(*glyph.face, glyph.glyph, deviceSize, place.step);
      canvas.blendMask(cached.mask(), place.x + cached.box.left, baselineY + cached.box.top, color);
    }
  }
}

LineInk TextPainter::measureLine(std::span<const PositionedGlyph> glyphs, float deviceSize, float deviceOriginX,
                                 float scale, int baselineY) {
  gfx::OpHash fingerprint(0);
  fingerprint.add(deviceSize).add(static_cast<std::uint64_t>(static_cast<std::int64_t>(baselineY)));
  gfx::PixelRect bounds;
  for (const PositionedGlyph& glyph : glyphs) {
    if (!glyph.face || !onSomeSurface(deviceOriginX + glyph.x * scale)) continue;
    const GlyphPlace place = placeGlyph(deviceOriginX + glyph.x * scale);
    const CachedGlyph& cached = cache_.glyph(*glyph.face, glyph.glyph, deviceSize, place.step);
    if (cached.box.width == 0 || cached.box.height == 0) continue;
    fingerprint.add(static_cast<std::uint64_t>(std::bit_cast<std::uintptr_t>(glyph.face)))
        .add(std::uint64_t{glyph.glyph})
        .add(static_cast<std::uint64_t>(static_cast<std::int64_t>(place.x)))
        .add(static_cast<std::uint64_t>(place.step));
    const int left = place.x + cached.box.left, top = baselineY + cached.box.top;
    bounds = bounds.united({left, top, left + cached.box.width, top + cached.box.height});
  }
  return {fingerprint.value(), bounds.empty() ? gfx::Rect{} : bounds.toRect(), true};
}

bool TextPainter::drawCodePoint(gfx::Canvas& canvas, const FontFace& face, char32_t codePoint, float size,
                                gfx::Point topLeft, gfx::Color color) {
  const GlyphId glyph = face.glyphFor(codePoint);
  if (glyph == 0) return false;
  const float scale = canvas.deviceScale();
  const gfx::Point deviceTopLeft = canvas.mapToDevice(topLeft);
  const float deviceSize = size * scale;
  const float baseline = deviceTopLeft.y + face.lineMetrics(deviceSize).ascent;
  if (!onSomeSurface(baseline) || !onSomeSurface(deviceTopLeft.x)) return true;
  const int baselineY = static_cast<int>(std::lround(baseline));
  const GlyphPlace place = placeGlyph(deviceTopLeft.x);
  const CachedGlyph& cached = cache_.glyph(face, glyph, deviceSize, place.step);
  if (cached.box.width == 0) return true;
  canvas.drawMask(cached.mask(), place.x + cached.box.left, baselineY + cached.box.top, color);
  return true;
}

}  // namespace engine::text
