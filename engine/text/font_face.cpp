// The one translation unit that compiles stb_truetype. It is compiled with internal linkage
// (STBTT_STATIC) so that another library of ours compiling it too cannot clash at link time,
// and no header of ours exposes its types.
#include <text/font_face.h>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <array>
#include <cmath>
#include <utility>

namespace engine::text {

namespace {

// Direct-mapped memo tables: a lookup that collides simply replaces the older entry. Layout
// asks the same few hundred code points and pairs over and over, and stb_truetype answers
// them by walking the cmap and GPOS tables (pair kerning walks every lookup); the memo turns
// most of that into one load, in fixed memory and without allocating.
constexpr std::size_t kGlyphMemoSize = 1024;
constexpr std::size_t kKerningMemoSize = 4096;
constexpr int kKerningMemoBits = 12;
static_assert(kKerningMemoSize == 1u << kKerningMemoBits);
constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

struct GlyphMemoEntry {
  std::uint32_t codePoint = kEmpty;
  GlyphId glyph = 0;
};
struct KerningMemoEntry {
  std::uint32_t pair = kEmpty;  // left glyph in the high half, right in the low half
  int units = 0;
};

}  // namespace

struct FontFace::Parsed {
  stbtt_fontinfo info{};
  float unitsToPixelsPerEm = 0;  // scale for an em of one pixel
  bool hasKerning = false;
  std::array<GlyphMemoEntry, kGlyphMemoSize> glyphMemo{};
  std::array<KerningMemoEntry, kKerningMemoSize> kerningMemo{};
};

namespace {

std::uint32_t readU32(std::span<const std::uint8_t> b, std::size_t at) {
  return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}
std::uint16_t readU16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

// stb_truetype trusts its input and reads wherever the table directory points. Faces come from
// the system or from our own assets, so this does not defend against crafted files; it stops a
// truncated or mislabelled file from sending the parser past the end of the buffer.
// Returns the offset of the face's table directory, or -1.
long long checkedFaceOffset(std::span<const std::uint8_t> bytes, int faceIndex) {
  if (bytes.size() < 12 || faceIndex < 0) return -1;
  std::size_t offset = 0;
  if (bytes[0] == 't' && bytes[1] == 't' && bytes[2] == 'c' && bytes[3] == 'f') {
    const std::uint64_t count = readU32(bytes, 8);
    if (std::uint64_t(faceIndex) >= count || 12 + 4 * count > bytes.size()) return -1;
    offset = readU32(bytes, 12 + 4 * std::size_t(faceIndex));
  } else if (faceIndex != 0) {
    return -1;
  }
  if (std::uint64_t(offset) + 12 > bytes.size()) return -1;
  const std::uint64_t tables = readU16(bytes, offset + 4);
  if (offset + 12 + 16 * tables > bytes.size()) return -1;
  for (std::uint64_t i = 0; i < tables; ++i) {
    const std::size_t record = offset + 12 + 16 * i;
    const std::uint64_t start = readU32(bytes, record + 8), length = readU32(bytes, record + 12);
    if (start + length > bytes.size()) return -1;
  }
  return static_cast<long long>(offset);
}

}  // namespace

std::unique_ptr<FontFace> FontFace::fromData(FontData data, int faceIndex) {
  const std::span<const std::uint8_t> bytes = data.bytes();
  const long long offset = checkedFaceOffset(bytes, faceIndex);
  if (offset < 0) return nullptr;
  auto parsed = std::make_unique<Parsed>();
  if (!stbtt_InitFont(&parsed->info, bytes.data(), static_cast<int>(offset))) return nullptr;
  parsed->unitsToPixelsPerEm = stbtt_ScaleForMappingEmToPixels(&parsed->info, 1.0f);
  parsed->hasKerning = parsed->info.kern != 0 || parsed->info.gpos != 0;
  // The bytes stay where they are while the data is moved in, so the parser's pointers hold.
  return std::unique_ptr<FontFace>(new FontFace(std::move(data), std::move(parsed)));
}

FontFace::FontFace(FontData data, std::unique_ptr<Parsed> parsed)
    : data_(std::move(data)), parsed_(std::move(parsed)) {}

FontFace::~FontFace() = default;

GlyphId FontFace::glyphFor(char32_t codePoint) const {
  GlyphMemoEntry& memo = parsed_->glyphMemo[codePoint % kGlyphMemoSize];
  if (memo.codePoint == codePoint) return memo.glyph;
  const auto glyph = static_cast<GlyphId>(stbtt_FindGlyphIndex(&parsed_->info, static_cast<int>(codePoint)));
  memo = {static_cast<std::uint32_t>(codePoint), glyph};
  return glyph;
}

LineMetrics FontFace::lineMetrics(float emPixels) const {
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&parsed_->info, &ascent, &descent, &lineGap);
  const float scale = parsed_->unitsToPixelsPerEm * emPixels;
  return {ascent * scale, -descent * scale, lineGap * scale};
}

float FontFace::advance(GlyphId glyph, float emPixels) const {
  int advanceWidth = 0, leftSideBearing = 0;
  stbtt_GetGlyphHMetrics(&parsed_->info, static_cast<int>(glyph), &advanceWidth, &leftSideBearing);
  return advanceWidth * parsed_->unitsToPixelsPerEm * emPixels;
}

float FontFace::kerning(GlyphId left, GlyphId right, float emPixels) const {
  if (!parsed_->hasKerning) return 0;
  // Glyph ids are 16-bit in TrueType, so a pair packs into 32 bits.
  const std::uint32_t pair = (left << 16) | (right & 0xFFFFu);
  KerningMemoEntry& memo = parsed_->kerningMemo[(pair * 0x9E3779B1u) >> (32 - kKerningMemoBits)];
  if (memo.pair != pair || pair == kEmpty) {
    memo = {pair, stbtt_GetGlyphKernAdvance(&parsed_->info, static_cast<int>(left), static_cast<int>(right))};
  }
  return memo.units * parsed_->unitsToPixelsPerEm * emPixels;
}

GlyphBox FontFace::glyphBox(GlyphId glyph, float emPixels, float shiftX) const {
  const float scale = parsed_->unitsToPixelsPerEm * emPixels;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBoxSubpixel(&parsed_->info, static_cast<int>(glyph), scale, scale, shiftX, 0, &x0, &y0, &x1, &y1);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

void FontFace::rasterize(GlyphId glyph, float emPixels, float shiftX, std::uint8_t* pixels, int stride) const {
  const GlyphBox box = glyphBox(glyph, emPixels, shiftX);
  if (box.width == 0) return;
  const float scale = parsed_->unitsToPixelsPerEm * emPixels;
  stbtt_MakeGlyphBitmapSubpixel(&parsed_->info, pixels, box.width, box.height, stride, scale, scale, shiftX, 0,
                                static_cast<int>(glyph));
}

}  // namespace engine::text
