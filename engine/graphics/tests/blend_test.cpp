// Source-over blending in premultiplied space: exact rounded values for the cases people check
// by hand, and every alpha and coverage level against a reference computed in doubles, through
// the four-pixel and the one-pixel paths (surfaces 7 pixels wide use both) and, on a processor
// with AVX2, the eight-pixel one (rows 19 pixels wide and more, over differing pixels).
#include <graphics/canvas.h>
#include "pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace engine::gfx {
namespace {

using testing::filledSurface;

// round(c · a / 255), the reference for every 8-bit product.
std::uint32_t scaled(std::uint32_t c, std::uint32_t a) {
  // The product is at most 255 · 255 = 65025, so it fits the integer type before the division
  // turns it into a double. An exact half cannot occur, because 255 is odd, so the rounding
  // direction for ties never matters.
  return static_cast<std::uint32_t>(std::lround(c * a / 255.0));
}

// Turns a straight-alpha colour into the word a Surface stores: alpha is kept, and each colour
// channel is multiplied by it and rounded. 0x80FF0000 becomes 0x80800000.
std::uint32_t premultiplied(Color c) {
  std::uint32_t a = c.alpha();
  return (a << 24) | (scaled(c.red(), a) << 16) | (scaled(c.green(), a) << 8) | scaled(c.blue(), a);
}

// (src × coverage) over dst, channel by channel, in doubles rounded once per product.
std::uint32_t referenceOver(std::uint32_t dst, std::uint32_t src, std::uint32_t coverage) {
  // The destination's weight comes from this already rounded alpha, not from the raw one. Source
  // alpha 128 at coverage 128 gives 64.25 → 64, so the destination keeps 191/255.
  std::uint32_t sa = scaled(src >> 24, coverage);
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    std::uint32_t s = scaled((src >> shift) & 0xFF, coverage);
    std::uint32_t d = (dst >> shift) & 0xFF;
    // The sum cannot carry into the next channel as long as src is premultiplied: s is then at
    // most sa, and the scaled destination at most 255 − sa.
    out |= (s + scaled(d, 255 - sa)) << shift;
  }
  return out;
}

// The destination and the expected value are premultiplied surface words, while the source is a
// straight-alpha Color as a caller passes it.
struct BlendCase {
  const char* name;
  std::uint32_t destination;
  Color source;
  std::uint32_t expected;
};

class BlendOverOpaqueAndTransparent : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendOverOpaqueAndTransparent, GivesTheRoundedPremultipliedResult) {
  const BlendCase& c = GetParam();
  Surface surface = filledSurface(7, 3, c.destination);
  Canvas canvas(surface, 1.f);
  canvas.fillRect({0, 0, 7, 3}, c.source);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 7; ++x) ASSERT_EQ(surface.pixel(x, y), c.expected) << c.name << " at " << x << "," << y;
  }
}

// The generator names tests by index because the case names contain spaces, which GoogleTest does
// not accept in a test name. To check an entry by hand, take quarter white over black: alpha is 64
// + 191 = 255, each colour 64 + 0 = 0x40.
INSTANTIATE_TEST_SUITE_P(
    Canvas, BlendOverOpaqueAndTransparent,
    ::testing::Values(
        // 128 + 0 · 127/255 = 128 red; 255 · 127/255 = 127 blue; alpha 128 + 127.
        BlendCase{"half red over opaque blue", 0xFF0000FFu, Color(0x80FF0000u), 0xFF80007Fu},
        BlendCase{"half red over transparent stays premultiplied", 0x00000000u, Color(0x80FF0000u), 0x80800000u},
        BlendCase{"quarter white over opaque black", 0xFF000000u, Color(0x40FFFFFFu), 0xFF404040u},
        // alpha 128 + round(128 · 127 / 255) = 128 + 64; colour 128 + 0.
        BlendCase{"half white over half black", 0x80000000u, Color(0x80FFFFFFu), 0xC0808080u},
        BlendCase{"opaque replaces", 0x80402010u, Color(0xFF123456u), 0xFF123456u},
        BlendCase{"transparent leaves alone", 0xFF336699u, Color(0x00FFFFFFu), 0xFF336699u},
        // 0x7F · 0x99 / 255 = 76.2 → 0x4C; 0x99 · (255 − 0x99) / 255 = 61.2 → 61.
        BlendCase{"translucent grey over translucent", 0x99999999u, Color(0x997F7F7Fu), 0xD6898989u},
        BlendCase{"alpha 1 over transparent", 0x00000000u, Color(0x01FFFFFFu), 0x01010101u}),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return std::to_string(info.index); });

TEST(CanvasBlend, EverySourceAlphaMatchesTheReference) {
  const std::uint32_t destinations[] = {0x00000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFF20C0F0u, 0x80402010u, 0x7F7F7F7Fu};
  for (std::uint32_t dst : destinations) {
    for (std::uint32_t a = 0; a < 256; ++a) {
      Color source = Color::fromArgb(static_cast<std::uint8_t>(a), 0xE0, 0x35, 0x9A);
      Surface surface = filledSurface(7, 1, dst);
      Canvas(surface, 1.f).fillRect({0, 0, 7, 1}, source);
      std::uint32_t expected = referenceOver(dst, premultiplied(source), 255);
      for (int x = 0; x < 7; ++x) ASSERT_EQ(surface.pixel(x, 0), expected) << std::hex << "dst " << dst << " a " << a;
    }
  }
  // A row of every destination in turn: each pixel keeps its own.
  for (std::uint32_t a = 0; a < 256; ++a) {
    Color source = Color::fromArgb(static_cast<std::uint8_t>(a), 0x35, 0xE0, 0x9A);
    Surface surface(19, 1);
    for (int x = 0; x < 19; ++x) surface.row(0)[x] = destinations[x % 6];
    Canvas(surface, 1.f).fillRect({0, 0, 19, 1}, source);
    for (int x = 0; x < 19; ++x) {
      ASSERT_EQ(surface.pixel(x, 0), referenceOver(destinations[x % 6], premultiplied(source), 255))
          << std::hex << "dst " << destinations[x % 6] << " a " << a << std::dec << " at " << x;
    }
  }
}

// Coverage is applied to the premultiplied source (each channel rounded), then blended: the
// mask path sees all 256 levels in one row, four pixels at a time and one at a time.
TEST(CanvasBlend, EveryCoverageLevelMatchesTheReference) {
  // 259 is 64 · 4 + 3, which leaves three pixels for the one-pixel path. Past index 255 the
  // unsigned subtraction wraps and the cast keeps the low byte, so those three hold 255, 254 and
  // 253.
  std::vector<std::uint8_t> mask(259);
  for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<std::uint8_t>(i < 256 ? i : 255 - i);
  // Alpha 1 tests the rounding threshold: coverage 127 gives 0.498 → 0 and the pixel stays as it
  // was, while 128 gives 0.502 → 1.
  const Color sources[] = {Color(0xFFFFFFFFu), Color(0x80FF0000u), Color(0xC01080F0u), Color(0x01FFFFFFu)};
  for (Color source : sources) {
    for (std::uint32_t dst : {0x00000000u, 0xFF0000FFu, 0x80402010u}) {
      Surface surface = filledSurface(259, 1, dst);
      Canvas canvas(surface, 1.f);
      canvas.drawMask({mask.data(), 259, 1, 259}, 0, 0, source);
      for (int x = 0; x < 259; ++x) {
        ASSERT_EQ(surface.pixel(x, 0), referenceOver(dst, premultiplied(source), mask[x]))
            << std::hex << "source " << source.argb << " dst " << dst << " coverage " << std::dec << int(mask[x]);
      }
    }
  }
}

// Checks the invariant that premultiplied blending depends on, after many roundings have piled up
// on the same pixels.
TEST(CanvasBlend, RepeatedTranslucentDrawingKeepsEveryChannelWithinItsAlpha) {
  Surface surface = filledSurface(16, 16, 0);
  Canvas canvas(surface, 1.f);
  // A fixed seed makes the 200 shapes the same on each run, so a failure can be repeated.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    // Unsigned arithmetic wraps by definition. The shift drops the low bits, which have short
    // periods in a generator of this kind.
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int i = 0; i < 200; ++i) {
    // One value has 24 bits, so a second one shifted up by 8 is needed to vary the alpha byte too.
    Color c(next() | (next() << 8));
    float x = (next() % 160) / 10.f, y = (next() % 160) / 10.f;
    // Left edges run from −4 to 11.9 and right edges reach 19.2, so some shapes hang over the
    // surface. Fractional positions and sizes bring in partly covered edge pixels.
    canvas.fillRoundedRect({x - 4, y - 3, 7.3f, 5.9f}, 2.5f, c);
  }
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      std::uint32_t p = surface.pixel(x, y);
      for (int shift : {0, 8, 16}) ASSERT_LE(testing::channel(p, shift), testing::alphaOf(p)) << x << "," << y;
    }
  }
}

// The opacities for an outer and a nested save, and the pixel that opaque red then leaves on a
// transparent surface.
struct OpacityCase {
  float outer, inner;
  std::uint32_t expected;
};

TEST(CanvasBlend, OpacityMultipliesAlphaAndNestsUntilRestore) {
  const OpacityCase cases[] = {
      {1.f, 1.f, 0xFFFF0000u},   {0.5f, 1.f, 0x80800000u},  // 127.5 rounds up
      {0.5f, 0.5f, 0x40400000u},                            // 63.75
      {0.f, 1.f, 0x00000000u},   {2.f, 1.f, 0xFFFF0000u},   // clamped to 1
  };
  for (const OpacityCase& c : cases) {
    Surface surface = filledSurface(4, 1, 0);
    Canvas canvas(surface, 1.f);
    canvas.save();
    canvas.setOpacity(c.outer);
    canvas.save();
    // The nested value multiplies the outer one instead of replacing it: 0.5 · 0.5 gives alpha
    // 63.75 → 64 = 0x40.
    canvas.setOpacity(c.inner);
    canvas.fillRect({0, 0, 2, 1}, Color(0xFFFF0000u));
    canvas.restore();
    canvas.restore();
    // Drawn after both restores on the untouched right half, so pixel 3 shows whether any opacity
    // leaked out.
    canvas.fillRect({2, 0, 2, 1}, Color(0xFFFF0000u));
    EXPECT_EQ(surface.pixel(0, 0), c.expected) << c.outer << " × " << c.inner;
    EXPECT_EQ(surface.pixel(3, 0), 0xFFFF0000u) << "opacity must end with its restore";
  }
}

TEST(CanvasBlend, ClearReplacesWithinTheClipWithoutBlending) {
  Surface surface = filledSurface(8, 4, 0xFF0000FFu);
  Canvas canvas(surface, 1.f);
  // Set only to show that clear ignores it: the expected alpha is still 0x80, not half of that.
  canvas.setOpacity(0.5f);
  canvas.clipRect({2, 1, 4, 2});
  canvas.clear(Color(0x80FF0000u));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The clip covers columns 2 to 5 and rows 1 to 2. Blending would have left some of the blue
      // there, whereas replacing leaves none.
      bool inside = x >= 2 && x < 6 && y >= 1 && y < 3;
      EXPECT_EQ(surface.pixel(x, y), inside ? 0x80800000u : 0xFF0000FFu) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace engine::gfx
