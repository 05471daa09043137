// The span loops. With SSE2 (every x86-64 target, so both the Linux and the MinGW build) four
// pixels go through at once, each 8-bit channel widened to 16 bits; the arithmetic is the
// same as the scalar forms in pixel_ops.h, so both paths give identical pixels. Where the
// processor has AVX2, the blends take eight at a time first (pixel_ops_avx2.h).
#include <graphics/pixel_ops.h>
#include <graphics/pixel_ops_avx2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::gfx::detail {

namespace {
[[maybe_unused]] constexpr int kStringStoreFromPixels = 1024;
}  // namespace

#if defined(__SSE2__)
namespace {

// round(x / 255) in each 16-bit lane, x <= 255 * 255.
inline __m128i div255(__m128i x) { return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257)); }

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

void quantizeCoverageRow(const float* coverage, std::uint8_t* out, int count) {
  int i = 0;
#if defined(__SSE2__)
  // Clamped to [0, 1] (max first, so NaN becomes 0 as in the scalar form), scaled, truncated.
  const __m128i zero = _mm_setzero_si128();
  auto four = [&](int at) {
    __m128 v = _mm_max_ps(_mm_loadu_ps(coverage + at), _mm_setzero_ps());
    v = _mm_min_ps(v, _mm_set1_ps(1.f));
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(255.f)), _mm_set1_ps(0.5f)));
  };
  for (; i + 16 <= count; i += 16) {
    __m128i lo = _mm_packs_epi32(four(i), four(i + 4));
    __m128i hi = _mm_packs_epi32(four(i + 8), four(i + 12));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
  for (; i + 4 <= count; i += 4) {
    __m128i v = _mm_packus_epi16(_mm_packs_epi32(four(i), zero), zero);
    std::uint32_t bytes = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
    std::memcpy(out + i, &bytes, 4);
  }
#endif
  for (; i < count; ++i) out[i] = quantizeCoverage(coverage[i]);
}

void fillSpan(std::uint32_t* dst, int count, std::uint32_t pixel) {
  if (count <= 0) return;
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
  // Long fills (a clear) go through the string store instruction: on current x86
  // processors it writes whole cache lines without reading them first, and so clears a
  // 1920 × 1080 frame as fast as memset, a third faster than a loop of vector stores. Streaming
  // stores were as fast for the clear but evicted the frame, making the drawing that follows
  // twice as slow; this does not. Below about a thousand pixels (a card's row) a loop of
  // vector stores was faster.
  if (count >= kStringStoreFromPixels) {
    std::size_t n = static_cast<std::size_t>(count);
    asm volatile("rep stosl" : "+D"(dst), "+c"(n) : "a"(pixel) : "memory");
    return;
  }
#endif
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi32(static_cast<int>(pixel));
  for (; count >= 4; count -= 4, dst += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
#endif
  std::fill_n(dst, count, pixel);
}

void blendSpan(std::uint32_t* dst, int count, std::uint32_t src) {
  if (count <= 0 || src == 0) return;
  if ((src >> 24) == 255) {
    fillSpan(dst, count, src);
    return;
  }
  if (count >= 8 && avx2Available()) {
    const int done = blendSpanAvx2(dst, count, src);
    dst += done;
    count -= done;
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
  if (count >= 8 && avx2Available()) {
    const int done = blendSpanCoverageAvx2(dst, coverage, count, src);
    dst += done;
    coverage += done;
    count -= done;
  }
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
