/*
 * Blends one premultiplied colour over a row of pixels by widening every 8-bit channel to a 16-bit
 * lane, where a product of two channels still fits. Both loops share one blend step, and the
 * coverage loop first scales the colour by each pixel's weight. Pixels past the last whole group
 * of eight are left untouched. Call the loops only once avx2Available has returned true.
 */
#include <graphics/pixel_ops_avx2.h>

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Enables AVX2 for the marked functions alone; running one on a processor without it raises an
// illegal instruction.
#define ENGINE_AVX2 __attribute__((target("avx2")))
#endif

namespace engine::gfx::detail {

#if defined(ENGINE_AVX2)

bool avx2Available() {
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return available;
}

namespace {

// round(x / 255) in each 16-bit lane, x <= 255 * 255.
ENGINE_AVX2 inline __m256i div255(__m256i x) {
  // The high half of the 16-bit product is the shift by 16: 255 * 128 = 32640 gives 32768 * 257 >>
  // 16 = 128. The sum peaks at 65153, so it cannot wrap.
  return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

ENGINE_AVX2 inline __m256i broadcastAlpha(__m256i pixels16) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(pixels16, 0xFF), 0xFF);
}

// Eight destination pixels under two registers of widened source pixels, as the 16-bit lanes
// unpack them: lo holds pixels 0, 1, 4 and 5, hi pixels 2, 3, 6 and 7.
ENGINE_AVX2 inline __m256i over8(__m256i dst, __m256i srcLo, __m256i srcHi) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i all = _mm256_set1_epi16(255);
  __m256i lo = _mm256_unpacklo_epi8(dst, zero);
  __m256i hi = _mm256_unpackhi_epi8(dst, zero);
  lo = _mm256_add_epi16(div255(_mm256_mullo_epi16(lo, _mm256_sub_epi16(all, broadcastAlpha(srcLo)))), srcLo);
  hi = _mm256_add_epi16(div255(_mm256_mullo_epi16(hi, _mm256_sub_epi16(all, broadcastAlpha(srcHi)))), srcHi);
  // Packing interleaves within each 128-bit half just as unpacking did, so the pixels return to
  // order 0 to 7.
  return _mm256_packus_epi16(lo, hi);
}

}  // namespace

ENGINE_AVX2 int blendSpanAvx2(std::uint32_t* dst, int count, std::uint32_t src) {
  const __m256i src16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(src)), _mm256_setzero_si256());
  int done = 0;
  for (; done + 8 <= count; done += 8) {
    __m256i* at = reinterpret_cast<__m256i*>(dst + done);
    _mm256_storeu_si256(at, over8(_mm256_loadu_si256(at), src16, src16));
  }
  // A count of 19 returns 16, and a count below 8 returns 0.
  return done;
}

ENGINE_AVX2 int blendSpanCoverageAvx2(std::uint32_t* dst, const std::uint8_t* coverage, int count, std::uint32_t src) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i src16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(src)), zero);
  const bool opaque = (src >> 24) == 255;
  int done = 0;
  for (; done + 8 <= count; done += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, coverage + done, 8);
    if (eight == 0) continue;
    __m256i* at = reinterpret_cast<__m256i*>(dst + done);
    // Full weight leaves the source unscaled, so an opaque one is stored without reading the
    // destination.
    if (eight == ~std::uint64_t{0}) {
      _mm256_storeu_si256(
          at, opaque ? _mm256_set1_epi32(static_cast<int>(src)) : over8(_mm256_loadu_si256(at), src16, src16));
      continue;
    }
    // c0..c7 → each coverage in the four lanes of its pixel, in the order the pixels unpack.
    const __m128i c =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(coverage + done)), _mm_setzero_si128());
    const __m128i first = _mm_unpacklo_epi16(c, c), second = _mm_unpackhi_epi16(c, c);
    // The first argument is the upper half: coverLo holds c0, c1, c4, c5, four lanes each, and
    // coverHi c2, c3, c6, c7.
    const __m256i coverLo = _mm256_set_m128i(_mm_unpacklo_epi32(second, second), _mm_unpacklo_epi32(first, first));
    const __m256i coverHi = _mm256_set_m128i(_mm_unpackhi_epi32(second, second), _mm_unpackhi_epi32(first, first));
    // Alpha is scaled with the colours, so the result stays premultiplied: opaque white at
    // coverage 128 becomes 128 in every channel, and the destination keeps 127 / 255.
    const __m256i sLo = div255(_mm256_mullo_epi16(src16, coverLo));
    const __m256i sHi = div255(_mm256_mullo_epi16(src16, coverHi));
    _mm256_storeu_si256(at, over8(_mm256_loadu_si256(at), sLo, sHi));
  }
  return done;
}

#else

bool avx2Available() { return false; }
int blendSpanAvx2(std::uint32_t*, int, std::uint32_t) { return 0; }
int blendSpanCoverageAvx2(std::uint32_t*, const std::uint8_t*, int, std::uint32_t) { return 0; }

#endif

}  // namespace engine::gfx::detail
