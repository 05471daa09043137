// Paragraph layout and text painting: any bytes as text (combining marks, bidi controls, emoji,
// very long words, ill-formed UTF-8), at any width, size, spacing and device scale, in a face
// that has the glyphs, one that falls back, or none at all. Properties:
// - every code point is laid out exactly once, in order ("\r\n" counting as one break), and the
//   lines take the glyphs and the bytes in turn, without gap or overlap;
// - caret positions and hit tests stay within the text;
// - painting writes nothing outside the canvas's clip (the pixels around it are checked).
#include <base/testing/fuzz_check.h>
#include <base/utf8.h>
#include <text/font_collection.h>
#include <text/glyph_cache.h>
#include <text/paragraph_layout.h>
#include <text/text_painter.h>

#include <fuzzer/FuzzedDataProvider.h>
#include <graphics/canvas.h>
#include <text/file_font_source.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using namespace engine;
using namespace engine::text;

// Loaded once: the faces are what every input shares, as a running program's are.
struct Fonts {
  Fonts() {
    source.add("Arial", 400, std::string(FUZZ_FONT_DIR) + "/liberation2/LiberationSans-Regular.ttf");
    source.add("DejaVu Sans", 400, std::string(FUZZ_FONT_DIR) + "/dejavu/DejaVuSans.ttf");
  }
  FileFontSource source;
  FontCollection collection{source, {"DejaVu Sans"}};
  GlyphCache cache;
};

Fonts& fonts() {
  static Fonts instance;
  return instance;
}

float anyFloat(FuzzedDataProvider& input, std::initializer_list<float> usual) {
  if (input.ConsumeBool()) return *(usual.begin() + input.ConsumeIntegralInRange<std::size_t>(0, usual.size() - 1));
  return input.ConsumeFloatingPoint<float>();
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The offsets where the layout must put a glyph: each code point's start, "\r\n" as one.
std::vector<std::uint32_t> codePointStarts(std::string_view text) {
  std::vector<std::uint32_t> starts;
  for (std::size_t at = 0; at < text.size();) {
    starts.push_back(static_cast<std::uint32_t>(at));
    std::size_t length = base::decodeUtf8(text, at).length;
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') length = 2;
    at += length;
  }
  return starts;
}

void checkLayout(const ParagraphLayout& layout, std::string_view text) {
  const std::vector<std::uint32_t> starts = codePointStarts(text);
  const auto glyphs = layout.glyphs();
  FUZZ_CHECK(glyphs.size() == starts.size());
  for (std::size_t i = 0; i < glyphs.size(); ++i) FUZZ_CHECK(glyphs[i].byteOffset == starts[i]);

  const auto lines = layout.lines();
  FUZZ_CHECK(!lines.empty());
  FUZZ_CHECK(lines.front().firstGlyph == 0 && lines.front().startByte == 0);
  FUZZ_CHECK(lines.back().glyphEnd == glyphs.size() && lines.back().endByte == text.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    FUZZ_CHECK(line.firstGlyph <= line.glyphEnd && line.startByte <= line.endByte);
    FUZZ_CHECK(line.startByte == (line.firstGlyph < glyphs.size() ? glyphs[line.firstGlyph].byteOffset : text.size()));
    if (i + 1 < lines.size()) {
      FUZZ_CHECK(lines[i + 1].firstGlyph == line.glyphEnd && lines[i + 1].startByte == line.endByte);
    }
  }
}

void checkCaret(const ParagraphLayout& layout, std::string_view text, FuzzedDataProvider& input) {
  for (int n = 0; n < 4; ++n) {
    const std::size_t offset = input.ConsumeIntegralInRange<std::size_t>(0, text.size() + 2);
    layout.caretPosition(offset);
    const gfx::Point point{anyFloat(input, {-1e30f, 0, 5, 1e6f, kNaN, kInf}),
                           anyFloat(input, {-kInf, 0, 20, 1e30f, kNaN})};
    const std::size_t hit = layout.offsetAt(point);
    FUZZ_CHECK(hit <= text.size());
    if (hit < text.size())
      FUZZ_CHECK((static_cast<unsigned char>(text[hit]) & 0xC0) != 0x80 || base::decodeUtf8(text, hit).length == 1);
  }
}

// The surface has a frame of untouched pixels around the canvas's clip. A glyph of hundreds of
// device pixels costs a thousand small ones to rasterise: at such sizes only the start of the
// text is painted, so that the fuzzer spends its time on other inputs.
void paint(ParagraphLayout& layout, std::string_view text, const TextStyle& style, float width, TextAlign align,
           FuzzedDataProvider& input) {
  constexpr std::uint32_t kUntouched = 0x12345678;
  constexpr int kWidth = 96, kHeight = 48, kFrame = 8;
  gfx::Surface surface(kWidth, kHeight);
  std::fill(surface.data(), surface.data() + kWidth * kHeight, kUntouched);
  const float scale = anyFloat(input, {1, 1.25f, 1.5f, 2, 0.5f, 0, -1, 40, kNaN, kInf, 1e30f});
  if (!(std::fabs(style.size * scale) <= 256))
    layout.layout(fonts().collection, text.substr(0, 16), style, width, align);
  gfx::Canvas canvas(surface, scale);
  canvas.reset(scale, gfx::PixelRect{kFrame, kFrame, kWidth - kFrame, kHeight - kFrame});
  canvas.translate(anyFloat(input, {0, -3.5f, 10, -1e9f, kNaN}), anyFloat(input, {0, 7.25f, -20, 1e9f, -kInf}));
  TextPainter painter(fonts().cache);
  painter.drawParagraph(canvas, layout, {anyFloat(input, {0, 2}), anyFloat(input, {0, -4})}, gfx::Color(0xFF202020));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool inside = x >= kFrame && x < kWidth - kFrame && y >= kFrame && y < kHeight - kFrame;
      if (!inside) FUZZ_CHECK(surface.pixel(x, y) == kUntouched);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  TextStyle style;
  static constexpr const char* kFamilies[] = {"Arial", "DejaVu Sans", "Absente"};
  style.family = input.PickValueInArray(kFamilies);
  style.size = anyFloat(input, {14, 9, 32, 0, -3, 1e-20f, 1e9f, kNaN, kInf});
  style.letterSpacing = anyFloat(input, {0, 0.5f, -20, 1e30f, kNaN});
  style.lineHeight = anyFloat(input, {0, 20, -5, 1e30f, kNaN});
  const float width = anyFloat(input, {ParagraphLayout::kUnbounded, 0, 1, 37.5f, 200, -10, kNaN, -kInf});
  const auto align = static_cast<TextAlign>(input.ConsumeIntegralInRange(0, 2));
  const std::size_t textLength = input.ConsumeIntegralInRange<std::size_t>(0, 400);
  const std::string text = input.ConsumeBytesAsString(textLength);

  ParagraphLayout layout;
  layout.layout(fonts().collection, text, style, width, align);
  checkLayout(layout, text);
  checkCaret(layout, text, input);
  paint(layout, text, style, width, align, input);
  return 0;
}
