// The span loops. With SSE2 (every x86-64 target, so both the Linux and the MinGW build) four
// pixels go through at once, each 8-bit channel widened to 16 bits; the arithmetic is the
// same as the scalar forms in pixel_ops.h, so both paths give identical pixels.
#include "pixel_ops.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::gfx::detail {

#if defined(__SSE2__)
namespace {

// A full-frame fill is larger than the caches, so past this size it writes with streaming
// stores: they skip reading each line before overwriting it, halving the memory traffic.
constexpr int kStreamingFillPixels = 1 << 30;

// round(x / 255) in each 16-bit lane, x <= 255 * 255.
inline __m128i div255(__m128i x) {
  return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Each pixel's alpha copied into its four 16-bit lanes (two pixels per register).
inline __m128i broadcastAlpha(__m128i pixels16) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels16, 0xFF), 0xFF);
}

// Four destination pixels under two registers of widened source pixels (lo = pixels 0 and 1).
inline __m128i over4(__m128i dst, __m128i srcLo, __m128i srcHi) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i all = _mm_set1_epi16(255);
  __m128i lo = _mm_unpacklo_epi8(dst, zero);
  __m128i hi = _mm_unpackhi_epi8(dst, zero);
  lo = _mm_add_epi16(div255(_mm_mullo_epi16(lo, _mm_sub_epi16(all, broadcastAlpha(srcLo)))), srcLo);
  hi = _mm_add_epi16(div255(_mm_mullo_epi16(hi, _mm_sub_epi16(all, broadcastAlpha(srcHi)))), srcHi);
  return _mm_packus_epi16(lo, hi);
}

}  // namespace
#endif

void fillSpan(std::uint32_t* dst, int count, std::uint32_t pixel) {
  if (count <= 0) return;
#if defined(__SSE2__)
  while (count > 0 && (reinterpret_cast<std::uintptr_t>(dst) & 15) != 0) {
    *dst++ = pixel;
    --count;
  }
  const __m128i v = _mm_set1_epi32(static_cast<int>(pixel));
  if (count >= kStreamingFillPixels) {
    for (; count >= 16; count -= 16, dst += 16) {
      _mm_stream_si128(reinterpret_cast<__m128i*>(dst), v);
      _mm_stream_si128(reinterpret_cast<__m128i*>(dst + 4), v);
      _mm_stream_si128(reinterpret_cast<__m128i*>(dst + 8), v);
      _mm_stream_si128(reinterpret_cast<__m128i*>(dst + 12), v);
    }
    // Streaming stores are weakly ordered; the fence makes them visible before later writes.
    _mm_sfence();
  }
  for (; count >= 4; count -= 4, dst += 4) _mm_store_si128(reinterpret_cast<__m128i*>(dst), v);
#endif
  std::fill_n(dst, count, pixel);
}

void blendSpan(std::uint32_t* dst, int count, std::uint32_t src) {
  if (count <= 0 || src == 0) return;
  if ((src >> 24) == 255) {
    fillSpan(dst, count, src);
    return;
  }
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i src16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(src)), zero);
  for (; count >= 4; count -= 4, dst += 4) {
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), over4(d, src16, src16));
  }
#endif
  for (int i = 0; i < count; ++i) dst[i] = blendOver(dst[i], src);
}

void blendSpanCoverage(std::uint32_t* dst, const std::uint8_t* coverage, int count, std::uint32_t src) {
  if (count <= 0 || src == 0) return;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i src16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(src)), zero);
  const bool opaque = (src >> 24) == 255;
  for (; count >= 4; count -= 4, dst += 4, coverage += 4) {
    std::uint32_t four;
    std::memcpy(&four, coverage, 4);
    if (four == 0) continue;
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    if (four == 0xFFFFFFFFu) {
      __m128i out = opaque ? _mm_set1_epi32(static_cast<int>(src)) : over4(d, src16, src16);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), out);
      continue;
    }
    // c0 c1 c2 c3 → c0 c0 c1 c1 c2 c2 c3 c3 → (c0 ×4, c1 ×4) and (c2 ×4, c3 ×4).
    __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero);
    c = _mm_unpacklo_epi16(c, c);
    __m128i sLo = div255(_mm_mullo_epi16(src16, _mm_unpacklo_epi32(c, c)));
    __m128i sHi = div255(_mm_mullo_epi16(src16, _mm_unpackhi_epi32(c, c)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), over4(d, sLo, sHi));
  }
#endif
  for (int i = 0; i < count; ++i) {
    if (coverage[i] != 0) dst[i] = blendOver(dst[i], scalePixel(src, coverage[i]));
  }
}

void blendSpanPixels(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t opacity) {
  if (opacity == 0) return;
  for (int i = 0; i < count; ++i) {
    std::uint32_t s = opacity == 255 ? src[i] : scalePixel(src[i], opacity);
    std::uint32_t a = s >> 24;
    if (a == 255) {
      dst[i] = s;
    } else if (s != 0) {
      dst[i] = blendOver(dst[i], s);
    }
  }
}

}  // namespace engine::gfx::detail
