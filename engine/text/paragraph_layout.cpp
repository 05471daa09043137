#include <text/paragraph_layout.h>

#include <base/utf8.h>

#include <algorithm>
#include <cmath>

namespace engine::text {

namespace {

bool isHardBreak(char32_t c) { return c == U'\n' || c == U'\r'; }
bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Code points that attach to the one before them. Full grapheme segmentation is more than the
// Latin text of this program needs; this keeps a decomposed "é" (e + U+0301) together for the
// caret and for a forced break.
bool continuesCluster(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200D ||
         (c >= 0xE0100 && c <= 0xE01EF);
}

// Text measured at its natural width and laid out again at exactly that width must not wrap;
// the two sums are the same operations, the tolerance only absorbs a width that went through
// another calculation on its way back.
float withTolerance(float maxWidth) { return maxWidth + 1e-3f + std::abs(maxWidth) * 1e-5f; }

}  // namespace

void ParagraphLayout::layout(FontCollection& fonts, std::string_view utf8, const TextStyle& style, float maxWidth,
                             TextAlign align) {
  const FontChain& chain = fonts.chain(style.family, style.weight);
  textSize_ = static_cast<std::uint32_t>(utf8.size());
  fontSize_ = style.size;
  lineInk_.forget();
  shape(chain, utf8, style);
  breakLines(maxWidth);
  placeLines(chain.primary(), style, maxWidth, align);
}

void ParagraphLayout::shape(const FontChain& chain, std::string_view utf8, const TextStyle& style) {
  clusters_.clear();
  std::size_t offset = 0;
  while (offset < utf8.size()) {
    base::DecodedCodePoint decoded = base::decodeUtf8(utf8, offset);
    Cluster cluster{
        nullptr, 0, decoded.codePoint, static_cast<std::uint32_t>(offset), 0, 0, continuesCluster(decoded.codePoint)};
    // "\r\n" is one break: no caret position between its halves.
    if (decoded.codePoint == U'\r' && offset + 1 < utf8.size() && utf8[offset + 1] == '\n') decoded.length = 2;
    if (!isHardBreak(cluster.codePoint) && !isControl(cluster.codePoint)) {
      const ResolvedGlyph resolved = chain.resolve(cluster.codePoint == U'\t' ? U' ' : cluster.codePoint);
      cluster.face = resolved.face;
      cluster.glyph = resolved.glyph;
      if (resolved.face) cluster.advance = resolved.face->advance(resolved.glyph, style.size);
    }
    if (!clusters_.empty() && cluster.face && clusters_.back().face) {
      const Cluster& previous = clusters_.back();
      if (previous.face == cluster.face)
        cluster.leading = cluster.face->kerning(previous.glyph, cluster.glyph, style.size);
      if (!cluster.continuesCluster) cluster.leading += style.letterSpacing;
    }
    clusters_.push_back(cluster);
    offset += decoded.length;
  }
}

void ParagraphLayout::breakLines(float maxWidth) {
  lines_.clear();
  const float limit = withTolerance(maxWidth);
  const std::size_t count = clusters_.size();
  std::size_t start = 0;
  bool endedByHardBreak = false;
  do {
    std::size_t end = start;
    std::size_t afterSpaces = 0;  // where the next line would start if this one wrapped now; 0: none yet
    float pen = 0;
    endedByHardBreak = false;
    for (; end < count; ++end) {
      const Cluster& cluster = clusters_[end];
      if (isHardBreak(cluster.codePoint)) {
        ++end;
        endedByHardBreak = true;
        break;
      }
      const float x = end == start ? 0 : pen + cluster.leading;
      const float right = x + cluster.advance;
      if (isSpace(cluster.codePoint)) {
        pen = right;
        afterSpaces = end + 1;
        continue;
      }
      if (right > limit && end > start && !cluster.continuesCluster) {
        if (afterSpaces > start) end = afterSpaces;
        break;
      }
      pen = right;
    }
    TextLine line;
    line.firstGlyph = static_cast<std::uint32_t>(start);
    line.glyphEnd = static_cast<std::uint32_t>(end);
    line.startByte = start < count ? clusters_[start].byteOffset : textSize_;
    line.endByte = end < count ? clusters_[end].byteOffset : textSize_;
    lines_.push_back(line);
    start = end;
  } while (start < count || endedByHardBreak);
}

void ParagraphLayout::placeLines(const FontFace* primary, const TextStyle& style, float maxWidth, TextAlign align) {
  // Without any face the text still takes room, so that an empty field keeps its height and
  // its caret while the fonts are missing.
  const LineMetrics metrics =
      primary ? primary->lineMetrics(style.size) : LineMetrics{style.size * 0.8f, style.size * 0.2f, 0};
  const float natural = metrics.ascent + metrics.descent + metrics.lineGap;
  lineHeight_ = style.lineHeight > 0 ? style.lineHeight : natural;
  // The space beyond ascent and descent is shared above and below, as in CSS.
  const float halfLeading = (lineHeight_ - metrics.ascent - metrics.descent) / 2;

  glyphs_.clear();
  width_ = 0;
  for (std::size_t index = 0; index < lines_.size(); ++index) {
    TextLine& line = lines_[index];
    float pen = 0;
    for (std::uint32_t i = line.firstGlyph; i < line.glyphEnd; ++i) {
      const Cluster& cluster = clusters_[i];
      const float x = i == line.firstGlyph ? 0 : pen + cluster.leading;
      glyphs_.push_back(
          {cluster.face, cluster.glyph, cluster.byteOffset, x, cluster.advance, cluster.continuesCluster});
      pen = x + cluster.advance;
      if (!isSpace(cluster.codePoint) && !isHardBreak(cluster.codePoint)) line.width = pen;
    }
    line.top = lineHeight_ * static_cast<float>(index);
    line.baseline = line.top + halfLeading + metrics.ascent;
    width_ = std::max(width_, line.width);
  }

  const float box = std::isfinite(maxWidth) ? maxWidth : width_;
  for (TextLine& line : lines_) {
    switch (align) {
      case TextAlign::Left:
        line.left = 0;
        break;
      case TextAlign::Center:
        line.left = (box - line.width) / 2;
        break;
      case TextAlign::Right:
        line.left = box - line.width;
        break;
    }
    for (std::uint32_t i = line.firstGlyph; i < line.glyphEnd; ++i) glyphs_[i].x += line.left;
  }
}

std::size_t ParagraphLayout::lineForOffset(std::size_t byteOffset) const {
  // The last line that starts at or before the offset; lines start at increasing offsets.
  auto after = std::upper_bound(lines_.begin(), lines_.end(), byteOffset,
                                [](std::size_t offset, const TextLine& line) { return offset < line.startByte; });
  return after == lines_.begin() ? 0 : static_cast<std::size_t>(after - lines_.begin()) - 1;
}

float ParagraphLayout::lineEndX(const TextLine& line) const {
  if (line.firstGlyph == line.glyphEnd) return line.left;
  const PositionedGlyph& last = glyphs_[line.glyphEnd - 1];
  return last.x + last.advance;
}

gfx::Point ParagraphLayout::caretPosition(std::size_t byteOffset) const {
  if (lines_.empty()) return {};
  byteOffset = std::min<std::size_t>(byteOffset, textSize_);
  const TextLine& line = lines_[lineForOffset(byteOffset)];
  const auto first = glyphs_.begin() + line.firstGlyph, end = glyphs_.begin() + line.glyphEnd;
  // The glyph whose code point contains the offset.
  auto at = std::upper_bound(first, end, byteOffset, [](std::size_t offset, const PositionedGlyph& glyph) {
    return offset < glyph.byteOffset;
  });
  if (at == first) return {line.left, line.top};
  --at;
  if (at + 1 == end && byteOffset >= line.endByte) return {lineEndX(line), line.top};
  while (at != first && at->continuesCluster) --at;
  return {at->x, line.top};
}

std::size_t ParagraphLayout::offsetAt(gfx::Point point) const {
  if (lines_.empty()) return 0;
  std::size_t index = 0;
  if (lineHeight_ > 0 && point.y > 0) {
    // Compared before it is converted: a point far below may be beyond what an integer holds.
    const float line = point.y / lineHeight_;
    index = line < static_cast<float>(lines_.size() - 1) ? static_cast<std::size_t>(line) : lines_.size() - 1;
  }
  const TextLine& line = lines_[index];
  std::size_t best = line.startByte;
  float bestDistance = std::abs(point.x - line.left);
  for (std::uint32_t i = line.firstGlyph; i < line.glyphEnd; ++i) {
    const PositionedGlyph& glyph = glyphs_[i];
    if (glyph.continuesCluster) continue;
    if (const float distance = std::abs(point.x - glyph.x); distance < bestDistance) {
      best = glyph.byteOffset;
      bestDistance = distance;
    }
  }
  // Only the last line's end is a caret stop of its own; every other line's end offset is the
  // start of the line after it.
  if (index + 1 == lines_.size() && std::abs(point.x - lineEndX(line)) < bestDistance) best = textSize_;
  return best;
}

}  // namespace engine::text
