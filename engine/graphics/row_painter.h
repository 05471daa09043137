// Row-by-row painting of an anti-aliased shape. A shape says, for each row, which pixels it may
// touch, which runs of them it covers fully (painted as a straight fill or one-colour blend) and
// which runs it certainly leaves alone (the hole of a stroke); only the pixels in between have
// their coverage computed, in small batches on the stack. Internal to engine/graphics.
#pragma once

#include <graphics/pixel_ops.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::gfx::detail {

// The clip in integer device pixels, half-open.
struct PixelBounds {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// floor(v) as an int within [lo, hi]; NaN goes to lo. Shapes far off the surface (or made of
// infinities) must not overflow the conversion.
inline int floorClamped(float v, int lo, int hi) {
  if (!(v >= static_cast<float>(lo))) return lo;
  if (!(v <= static_cast<float>(hi))) return hi;
  return static_cast<int>(std::floor(v));
}
inline int ceilClamped(float v, int lo, int hi) {
  if (!(v >= static_cast<float>(lo))) return lo;
  if (!(v <= static_cast<float>(hi))) return hi;
  return static_cast<int>(std::ceil(v));
}

// Covered fully, left alone, or all covered alike (the straight middle of a shape's top and
// bottom rows), at the span's coverage.
enum class SpanKind { Full, Empty, Uniform };

struct Span {
  int begin = 0, end = 0;  // device x, half-open
  SpanKind kind = SpanKind::Full;
  float coverage = 1.f;  // for Uniform
};

// What one row of a shape looks like. Special spans are listed left to right, do not overlap
// and lie within [begin, end); every other pixel there gets its coverage computed.
struct RowPlan {
  static constexpr int kMaxSpans = 8;
  int begin = 0, end = 0;
  Span spans[kMaxSpans];
  int spanCount = 0;

  // Spans are added left to right.
  void add(int b, int e, SpanKind kind) {
    if (b < e && spanCount < kMaxSpans) spans[spanCount++] = {b, e, kind};
  }
  // [b, e) is all covered alike wherever no span lies yet. A span that does not fit is left
  // out, which only leaves its pixels to be computed.
  void addUniform(int b, int e, float coverage) {
    Span merged[kMaxSpans];
    int count = 0;
    auto push = [&](const Span& span) {
      if (count < kMaxSpans) merged[count++] = span;
    };
    int at = b;
    for (int i = 0; i < spanCount; ++i) {
      const Span& span = spans[i];
      if (at < std::min(e, span.begin)) push({at, std::min(e, span.begin), SpanKind::Uniform, coverage});
      push(span);
      at = std::max(at, span.end);
    }
    if (at < e) push({at, e, SpanKind::Uniform, coverage});
    std::copy_n(merged, count, spans);
    spanCount = count;
  }
};

// Pixels with centres in the interval [centre - half, centre + half] (inner = true: all such
// pixels, shrunk by a hair so rounding never calls a 99 % pixel full) or that may be touched by
// a shape whose covered centres lie strictly inside it (inner = false: one pixel of margin).
inline void centreInterval(float centre, float half, bool inner, int lo, int hi, int& begin, int& end) {
  if (inner) {
    constexpr float kHair = 1e-3f;
    begin = ceilClamped(centre - half - 0.5f + kHair, lo, hi);
    end = floorClamped(centre + half - 0.5f - kHair, lo - 1, hi - 1) + 1;
  } else {
    begin = floorClamped(centre - half - 0.5f, lo, hi) - 1;
    end = ceilClamped(centre + half - 0.5f, lo, hi) + 2;
  }
  begin = std::clamp(begin, lo, hi);
  end = std::clamp(end, begin, hi);
}

// Paints one row: straight spans through fill/blend, the rest through coverageAt(x), a float
// in 0..1 for the pixel at device column x.
template <class CoverageAt>
void paintRow(std::uint32_t* row, const RowPlan& plan, const PixelBounds& clip, std::uint32_t src,
              CoverageAt&& coverageAt) {
  int x = std::max(plan.begin, clip.x0);
  const int end = std::min(plan.end, clip.x1);
  auto computed = [&](int from, int to) {
    constexpr int kBatch = 256;
    float value[kBatch];
    std::uint8_t coverage[kBatch];
    while (from < to) {
      int n = std::min(kBatch, to - from);
      for (int i = 0; i < n; ++i) value[i] = coverageAt(from + i);
      quantizeCoverageRow(value, coverage, n);
      blendSpanCoverage(row + from, coverage, n, src);
      from += n;
    }
  };
  for (int i = 0; i < plan.spanCount; ++i) {
    const Span& span = plan.spans[i];
    int b = std::clamp(span.begin, x, std::max(x, end));
    int e = std::clamp(span.end, b, std::max(b, end));
    computed(x, b);
    if (span.kind == SpanKind::Full) {
      blendSpan(row + b, e - b, src);
    } else if (span.kind == SpanKind::Uniform) {
      // The same as computing each pixel: blendSpanCoverage blends a coverage as scalePixel does.
      const std::uint8_t c = quantizeCoverage(span.coverage);
      if (c != 0) blendSpan(row + b, e - b, scalePixel(src, c));
    }
    x = e;
  }
  computed(x, end);
}

}  // namespace engine::gfx::detail
