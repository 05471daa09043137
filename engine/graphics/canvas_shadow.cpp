// Soft shadows: a rounded rectangle blurred by a Gaussian, computed in closed form.
//
// A Gaussian blur is separable, and an axis-aligned box blurred by it is the product of two
// one-dimensional profiles, Φ((a − x)/σ) − Φ((−a − x)/σ) across and the same down. A rounded
// rectangle is cut here into horizontal slabs, each such a box: the straight middle and, in the
// top and bottom bands of the corners, K thin strips whose half-width is the arc's mean over the
// strip (so the staircase keeps the area of the true shape). The blurred shape is the sum of the
// blurred slabs, Σ X_k(x)·W_k(y), exact for the staircase; the staircase differs from the arc by
// steps of at most 0.75 σ along it, which the blur smooths to within one 8-bit step. X_k is
// tabulated per column, W_k per row; rows far from the corners need only the middle slab, and
// columns where every X_k is 1 take one value per row, blended as a run. Every term is a
// product of two symmetric bell-shaped profiles, so the result is symmetric and falls
// monotonically away from the shape.
//
// When the radius is more than about 30 σ, so many strips would be needed that the tables
// would not fit the stack, the shadow is Φ(−d/σ) of the signed distance d to the outline
// instead: next to an edge that curves this gently, a Gaussian blur is the blur of the
// tangent line to within σ / (2 × radius) of the peak, under two 8-bit steps.
//
// A shadow small enough to keep is worked out whole, once, into a coverage mask of the canvas's
// (shadow_mask_cache.h), and blended from it wherever it is drawn.
#include <graphics/canvas.h>

#include <graphics/canvas_internal.h>
#include <graphics/normal_cdf.h>
#include <graphics/pixel_ops.h>
#include <graphics/rounded_box.h>
#include <graphics/row_painter.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <optional>

namespace engine::gfx {

using detail::PixelBounds;
using detail::RoundedBox;

namespace {

// Strip edges step along the arc by at most this many σ: the staircase is then within one 8-bit
// step of the blurred true shape (its error falls with the square of the step; at 1.5 σ it
// reaches 3 steps).
constexpr float kStripArcInSigmas = 0.75f;
// Up to a radius of about 30 σ; beyond, the distance form is as accurate (its error, from the
// arc's curvature, falls as σ / radius and is under 2 steps there).
constexpr int kMaxStrips = 64;
// Columns per table: 64 × 64 floats of strip profiles, 16 KiB of stack.
constexpr int kTile = 64;
// Columns of each edge that the row-by-row path keeps profiles for (4σ outside to 3.5σ inside
// the edge, plus the radius: enough for a blur of about 100 device pixels).
constexpr int kRowZone = 512;
// The edges of a shadow are short runs at both ends of each row, a row apart: too far apart for
// the processor to fetch them ahead by itself, so each row asks for the one this many below.
constexpr int kPrefetchRows = 8;

// Always inlined: a function that only prefetches counts as having no effect, and GCC drops its
// calls.
[[gnu::always_inline]] inline void prefetchRun(const Surface& surface, int y, int x0, int x1) {
  if (y >= surface.firstRow() + surface.rowCount() || x0 >= x1) return;
  const std::uint32_t* row = surface.row(y);
  for (int x = x0; x < x1; x += 16) __builtin_prefetch(row + x);
  __builtin_prefetch(row + x1 - 1);
}

// Beyond 4σ the Gaussian has less than 1/30000 of its weight left: below half an 8-bit step.
constexpr float kReachSigmas = 4.f;
// A profile this close to 1 counts as 1: the error is under a quarter of an 8-bit step.
constexpr float kFlat = 1.f - 1.f / 2048.f;

// One-dimensional blurred box of half-width `half` at distance p from its middle.
inline float boxProfile(const detail::NormalCdf& normalCdf, float p, float half, float inverseSigma) {
  return normalCdf((half - p) * inverseSigma) - normalCdf((-half - p) * inverseSigma);
}

// Blurred band [from, to] on both sides of the centre (|y| in [from, to]) at p.
inline float mirroredBandProfile(const detail::NormalCdf& normalCdf, float p, float from, float to,
                                 float inverseSigma) {
  return normalCdf((to - p) * inverseSigma) - normalCdf((from - p) * inverseSigma) +
         normalCdf((-from - p) * inverseSigma) - normalCdf((-to - p) * inverseSigma);
}

struct Staircase {
  int count = 0;
  float halfWidth[kMaxStrips];  // of each corner strip, widest (next to the middle) first
  float edge[kMaxStrips + 1];   // |y| of the strips' edges: strip k spans [edge[k], edge[k + 1]]
};

// Strips at equal steps of angle along the quarter arc, so that each spans the same arc length.
Staircase cornerStrips(const RoundedBox& box, int count) {
  Staircase s;
  s.count = count;
  const double r = box.r, straight = box.hh - box.r;
  // ∫ √(r² − e²) de, for the area of the slice of the corner's disc between two heights.
  auto area = [r](double e) {
    double c = std::clamp(e / r, -1.0, 1.0);
    return 0.5 * (e * std::sqrt(std::max(r * r - e * e, 0.0)) + r * r * std::asin(c));
  };
  double e0 = 0;
  s.edge[0] = static_cast<float>(straight);
  for (int k = 0; k < count; ++k) {
    double e1 = r * std::sin(std::numbers::pi / 2 * (k + 1) / count);
    double meanWidth = (area(e1) - area(e0)) / (e1 - e0);
    s.halfWidth[k] = static_cast<float>(box.hw - r + meanWidth);
    s.edge[k + 1] = static_cast<float>(straight + e1);
    e0 = e1;
  }
  return s;
}

// The shadow's weights for one row: the middle slab's, and the corner strips' when the row is
// near enough to the corner bands to feel them.
struct RowWeights {
  float middle = 0;
  float total = 0;  // the value wherever every column profile is 1
  bool corner = false;
};

// The caster's fully covered run on a row, where a shadow beneath an opaque caster is skipped.
struct Hidden {
  int begin = 0, end = 0;
};

Hidden hiddenOnRow(const RoundedBox* caster, int y, int lo, int hi) {
  Hidden h;
  if (caster == nullptr) return h;
  float half = caster->halfWidthAt(std::fabs(y + 0.5f - caster->cy), -0.5f);
  if (half >= 0.f) detail::centreInterval(caster->cx, half, true, lo, hi, h.begin, h.end);
  return h;
}

// Calls paint(a, b) for the parts of [begin, end) that the caster does not hide.
template <class Paint>
void visible(const Hidden& h, int begin, int end, Paint&& paint) {
  if (h.begin >= h.end) {
    if (begin < end) paint(begin, end);
    return;
  }
  if (begin < std::min(end, h.begin)) paint(begin, std::min(end, h.begin));
  if (std::max(begin, h.end) < end) paint(std::max(begin, h.end), end);
}

class ShadowPainter {
 public:
  // With a mask, the painter writes the shadow's coverage there instead of blending it (and
  // hides nothing: the caster is for whoever blends the mask).
  ShadowPainter(Surface& surface, const RoundedBox& box, float sigma, int stripCount, const RoundedBox* caster,
                std::uint32_t src, ShadowMaskCache::Mask* mask = nullptr)
      : mask_(mask),
        surface_(surface),
        box_(box),
        inverseSigma_(1.f / sigma),
        strips_(cornerStrips(box, stripCount)),
        straight_(box.hh - box.r),
        // Rows whose |y| comes within this of the corner bands feel the strips.
        cornerRowsFrom_(box.hh - box.r - kReachSigmas * sigma - 1.f),
        caster_(caster),
        src_(src) {}

  // The separable form over `bounds`.
  void paint(const PixelBounds& bounds, float sigma) {
    // Columns at least 3.5 σ inside the narrowest slab have every profile within 1/2048 of 1
    // (each tail is Φ(−3.5) = 2.3e-4): there a row is one value, blended as one run per row.
    // Only the columns outside, along the left and right edges, need profiles.
    const float narrowest = strips_.count > 0 ? std::min(box_.hw, strips_.halfWidth[strips_.count - 1]) : box_.hw;
    const float flatHalf = narrowest - 3.5f * sigma;
    int middleBegin = bounds.x1, middleEnd = bounds.x1;
    if (flatHalf > 0.f) detail::centreInterval(box_.cx, flatHalf, true, bounds.x0, bounds.x1, middleBegin, middleEnd);
    if (middleBegin >= middleEnd) middleBegin = middleEnd = bounds.x1;

    // The rows the corners reach, at the top and at the bottom (with a row to spare), need the
    // strips' tables; the rows between need only the middle slab's column profile, which fits
    // in a small buffer for both edges, so they go row by row, left to right, as the memory
    // prefers. Very wide edges (a blur of hundreds of pixels) take the tiled path throughout.
    int cornerTopEnd = bounds.y0, cornerBottomBegin = bounds.y1;
    if (strips_.count > 0) {
      cornerTopEnd = detail::ceilClamped(box_.cy - cornerRowsFrom_ - 0.5f, bounds.y0, bounds.y1);
      cornerBottomBegin = detail::floorClamped(box_.cy + cornerRowsFrom_ - 0.5f, cornerTopEnd, bounds.y1);
    }
    const bool edgesFit = middleBegin - bounds.x0 <= kRowZone && bounds.x1 - middleEnd <= kRowZone;
    if (!edgesFit) cornerTopEnd = cornerBottomBegin = bounds.y1;

    tiledRows(bounds, middleBegin, middleEnd, bounds.y0, cornerTopEnd);
    plainRows(bounds, middleBegin, middleEnd, cornerTopEnd, cornerBottomBegin);
    tiledRows(bounds, middleBegin, middleEnd, cornerBottomBegin, bounds.y1);
  }

  // Φ(−d/σ) of the signed distance, for radii too large against σ for the strips.
  void paintByDistance(const PixelBounds& bounds, float sigma) {
    const float reach = kReachSigmas * sigma;
    for (int y = bounds.y0; y < bounds.y1; ++y) {
      const float dy = y + 0.5f - box_.cy;
      const float ay = std::fabs(dy);
      float outer = box_.halfWidthAt(ay, reach);
      if (outer < 0.f) continue;
      detail::RowPlan plan;
      detail::centreInterval(box_.cx, outer, false, bounds.x0, bounds.x1, plan.begin, plan.end);
      int fullBegin = 0, fullEnd = 0;
      float inner = box_.halfWidthAt(ay, -reach);
      if (inner >= 0.f) detail::centreInterval(box_.cx, inner, true, bounds.x0, bounds.x1, fullBegin, fullEnd);
      Hidden h = hidden(y, bounds.x0, bounds.x1);
      if (h.begin < h.end) {
        plan.add(fullBegin, std::min(fullEnd, h.begin), detail::SpanKind::Full);
        plan.add(h.begin, h.end, detail::SpanKind::Empty);
        plan.add(std::max(fullBegin, h.end), fullEnd, detail::SpanKind::Full);
      } else {
        plan.add(fullBegin, fullEnd, detail::SpanKind::Full);
      }
      detail::paintRow(surface_.row(y), plan, bounds, src_,
                       [&](int x) { return normalCdf_(-box_.signedDistance(x + 0.5f - box_.cx, dy) * inverseSigma_); });
    }
  }

 private:
  RowWeights weights(float py) const {
    RowWeights w;
    w.middle = straight_ > 0.f ? boxProfile(normalCdf_, py, straight_, inverseSigma_) : 0.f;
    w.corner = strips_.count > 0 && std::fabs(py) > cornerRowsFrom_;
    w.total = w.middle;
    // The strips' sum is the whole corner band's: one closed form.
    if (w.corner)
      w.total += mirroredBandProfile(normalCdf_, py, strips_.edge[0], strips_.edge[strips_.count], inverseSigma_);
    return w;
  }

  Hidden hidden(int y, int lo, int hi) const { return hiddenOnRow(caster_, y, lo, hi); }

  // Rows [y0, y1) in three passes: the left edge in tiles, the middle run, the right edge.
  void tiledRows(const PixelBounds& bounds, int middleBegin, int middleEnd, int y0, int y1) {
    if (y0 >= y1) return;
    auto tiled = [&](int from, int to) {
      if (to <= from) return;
      const int tiles = (to - from + kTile - 1) / kTile;
      const int width = (to - from + tiles - 1) / tiles;
      for (int x = from; x < to; x += width) columns(x, std::min(x + width, to), y0, y1, bounds);
    };
    tiled(bounds.x0, middleBegin);
    for (int y = y0; y < y1 && middleBegin < middleEnd; ++y) {
      const RowWeights w = weights(y + 0.5f - box_.cy);
      visible(hidden(y, bounds.x0, bounds.x1), middleBegin, middleEnd, [&](int a, int b) { putRun(y, a, b, w.total); });
    }
    tiled(middleEnd, bounds.x1);
  }

  // Rows [y0, y1), clear of the corners, each in one pass: only the middle slab contributes.
  void plainRows(const PixelBounds& bounds, int middleBegin, int middleEnd, int y0, int y1) {
    if (y0 >= y1) return;
    const int leftCount = middleBegin - bounds.x0, rightCount = bounds.x1 - middleEnd;
    float* left = value_;
    float* right = value_ + kRowZone;
    std::uint8_t* leftPlain = plainCoverage_;
    std::uint8_t* rightPlain = plainCoverage_ + kRowZone;
    for (int i = 0; i < leftCount; ++i)
      left[i] = boxProfile(normalCdf_, bounds.x0 + i + 0.5f - box_.cx, box_.hw, inverseSigma_);
    for (int i = 0; i < rightCount; ++i)
      right[i] = boxProfile(normalCdf_, middleEnd + i + 0.5f - box_.cx, box_.hw, inverseSigma_);
    detail::quantizeCoverageRow(left, leftPlain, leftCount);
    detail::quantizeCoverageRow(right, rightPlain, rightCount);
    float scaled[kRowZone];
    for (int y = y0; y < y1; ++y) {
      if (y + kPrefetchRows < y1 && !mask_) {
        prefetchRun(surface_, y + kPrefetchRows, bounds.x0, middleBegin);
        prefetchRun(surface_, y + kPrefetchRows, middleEnd, bounds.x1);
      }
      const RowWeights w = weights(y + 0.5f - box_.cy);
      if (w.total * 255.f < 0.5f) continue;  // every pixel of the row rounds to nothing
      // Rows whose middle weight is 1 have the column profile itself as coverage.
      const std::uint8_t* leftCoverage = leftPlain;
      const std::uint8_t* rightCoverage = rightPlain;
      if (w.middle < kFlat) {
        for (int i = 0; i < leftCount; ++i) scaled[i] = left[i] * w.middle;
        detail::quantizeCoverageRow(scaled, coverage_, leftCount);
        for (int i = 0; i < rightCount; ++i) scaled[i] = right[i] * w.middle;
        detail::quantizeCoverageRow(scaled, coverage_ + kRowZone, rightCount);
        leftCoverage = coverage_;
        rightCoverage = coverage_ + kRowZone;
      }
      const Hidden h = hidden(y, bounds.x0, bounds.x1);
      visible(h, bounds.x0, middleBegin,
              [&](int a, int b) { putCoverage(y, a, leftCoverage + (a - bounds.x0), b - a); });
      visible(h, middleBegin, middleEnd, [&](int a, int b) { putRun(y, a, b, w.total); });
      visible(h, middleEnd, bounds.x1,
              [&](int a, int b) { putCoverage(y, a, rightCoverage + (a - middleEnd), b - a); });
    }
  }

  // The two things the painter puts on a row, [begin, end) of one coverage or count columns of
  // their own from begin: blended onto the surface, or written into the mask when one is set.
  void putRun(int y, int begin, int end, float coverage) const {
    std::uint8_t c = detail::quantizeCoverage(coverage);
    if (c == 0 || end <= begin) return;
    if (mask_) {
      std::fill_n(mask_->at(y, begin), end - begin, c);
    } else {
      detail::blendSpan(surface_.row(y) + begin, end - begin, detail::scalePixel(src_, c));
    }
  }
  void putCoverage(int y, int begin, const std::uint8_t* coverage, int count) const {
    if (count <= 0) return;
    if (mask_) {
      std::copy_n(coverage, count, mask_->at(y, begin));
    } else {
      detail::blendSpanCoverage(surface_.row(y) + begin, coverage, count, src_);
    }
  }

  // Columns [x0, x1) (at most kTile of them) where the column profiles are not all flat:
  // profiles tabulated once, then row by row.
  void columns(int x0, int x1, int y0, int y1, const PixelBounds& bounds) {
    const int n = x1 - x0;
    const int count = strips_.count;
    for (int i = 0; i < n; ++i)
      middleColumn_[i] = boxProfile(normalCdf_, x0 + i + 0.5f - box_.cx, box_.hw, inverseSigma_);
    for (int k = 0; k < count; ++k) {
      for (int i = 0; i < n; ++i) {
        stripColumn_[k][i] = boxProfile(normalCdf_, x0 + i + 0.5f - box_.cx, strips_.halfWidth[k], inverseSigma_);
      }
    }
    // The runs where the profiles are flat at 1: for rows without corner influence only the
    // middle slab's; with it, the narrowest strip's (the last) as well.
    auto flatRun = [n](auto&& profileAt, int& begin, int& end) {
      begin = 0;
      while (begin < n && profileAt(begin) < kFlat) ++begin;
      end = n;
      while (end > begin && profileAt(end - 1) < kFlat) --end;
    };
    int middleFlatBegin, middleFlatEnd, allFlatBegin, allFlatEnd;
    flatRun([&](int i) { return middleColumn_[i]; }, middleFlatBegin, middleFlatEnd);
    if (count > 0) {
      flatRun([&](int i) { return std::min(middleColumn_[i], stripColumn_[count - 1][i]); }, allFlatBegin, allFlatEnd);
    } else {
      allFlatBegin = middleFlatBegin;
      allFlatEnd = middleFlatEnd;
    }
    // Rows far from the corners whose middle weight is 1 all have the same coverage: the
    // middle column profile itself (255 over the flat run), quantised once.
    bool plainReady = false;

    for (int y = y0; y < y1; ++y) {
      if (y + kPrefetchRows < y1 && !mask_) prefetchRun(surface_, y + kPrefetchRows, x0, x1);
      const float py = y + 0.5f - box_.cy;
      const RowWeights w = weights(py);
      if (w.total * 255.f < 0.5f) continue;  // every pixel of the row rounds to nothing
      const Hidden h = hidden(y, bounds.x0, bounds.x1);
      const int flatBegin = w.corner ? allFlatBegin : middleFlatBegin;
      const int flatEnd = w.corner ? allFlatEnd : middleFlatEnd;
      if (flatBegin == 0 && flatEnd == n) {
        visible(h, x0, x1, [&](int a, int b) { putRun(y, a, b, w.total); });
        continue;
      }
      const std::uint8_t* coverage = coverage_;
      if (!w.corner && w.middle >= kFlat) {
        if (!plainReady) {
          detail::quantizeCoverageRow(middleColumn_, plainCoverage_, n);
          plainReady = true;
        }
        coverage = plainCoverage_;
      } else {
        rowCoverage(n, flatBegin, flatEnd, py, w);
      }
      // One blend per visible piece, flat run included: the spans here are short, and a call
      // per run would cost more than the run.
      visible(h, x0, x1, [&](int a, int b) { putCoverage(y, a, coverage + (a - x0), b - a); });
    }
  }

  // Coverage of the columns outside the flat run [flatBegin, flatEnd) on one row; the run
  // itself gets the row's total.
  void rowCoverage(int n, int flatBegin, int flatEnd, float py, const RowWeights& w) {
    auto eachOutside = [&](auto&& f) {
      f(0, flatBegin);
      f(flatEnd, n);
    };
    eachOutside([&](int a, int b) {
      for (int i = a; i < b; ++i) value_[i] = middleColumn_[i] * w.middle;
    });
    if (w.corner) {
      // Neighbouring strips share edges: K + 1 edges, each on both sides of the centre.
      float below = normalCdf_((strips_.edge[0] - py) * inverseSigma_);
      float above = normalCdf_((-strips_.edge[0] - py) * inverseSigma_);
      for (int k = 0; k < strips_.count; ++k) {
        float nextBelow = normalCdf_((strips_.edge[k + 1] - py) * inverseSigma_);
        float nextAbove = normalCdf_((-strips_.edge[k + 1] - py) * inverseSigma_);
        const float weight = (nextBelow - below) + (above - nextAbove);
        below = nextBelow;
        above = nextAbove;
        const float* column = stripColumn_[k];
        eachOutside([&](int a, int b) {
          for (int i = a; i < b; ++i) value_[i] += column[i] * weight;
        });
      }
    }
    eachOutside([&](int a, int b) { detail::quantizeCoverageRow(value_ + a, coverage_ + a, b - a); });
    std::fill(coverage_ + flatBegin, coverage_ + flatEnd, detail::quantizeCoverage(w.total));
  }

  const detail::NormalCdf normalCdf_;
  ShadowMaskCache::Mask* const mask_;
  Surface& surface_;
  const RoundedBox box_;
  const float inverseSigma_;
  const Staircase strips_;
  const float straight_;
  const float cornerRowsFrom_;
  const RoundedBox* caster_;
  const std::uint32_t src_;
  // The tables: about 26 KiB, on the stack with the painter.
  // Shared by the tiled path (kTile columns) and the row path (two edges of kRowZone each).
  static constexpr int kBuffer = std::max(kTile, 2 * kRowZone);
  float middleColumn_[kTile];
  float stripColumn_[kMaxStrips][kTile];
  float value_[kBuffer];
  std::uint8_t coverage_[kBuffer];
  std::uint8_t plainCoverage_[kBuffer];
};

}  // namespace

void Canvas::drawShadow(const Rect& rect, float radius, float blur, Point offset, Color color, ShadowCaster caster) {
  std::uint32_t src = detail::premultiply(color.withOpacity(state_.opacity));
  PixelBounds clip = clipBounds();
  if (src == 0 || clip.empty() || !std::isfinite(blur)) return;
  if (recording()) {
    OpHash hash(detail::OpKind::Shadow);
    hash.add(rect).add(radius).add(blur).add(offset).add(std::uint64_t{color.argb});
    hash.add(static_cast<std::uint64_t>(caster));
    const float reach = detail::shadowReach(detail::shadowSigma(blur, scale_));
    if (!recorded(hash, mapToDevice(rect.translated(offset.x, offset.y)).inflated(reach))) return;
  }
  clip = drawnBounds(clip);
  if (clip.empty()) return;
  RoundedBox box, casterBox;
  if (!detail::deviceBox(mapToDevice(rect.translated(offset.x, offset.y)), radius * scale_, box)) return;
  const bool skipBeneath =
      caster == ShadowCaster::OpaqueDrawnNext && detail::deviceBox(mapToDevice(rect), radius * scale_, casterBox);

  // A small blur stays smooth, and no blur is an anti-aliased edge.
  const float sigma = detail::shadowSigma(blur, scale_);
  const float reach = detail::shadowReach(sigma);
  PixelBounds bounds;
  bounds.x0 = detail::floorClamped(box.cx - box.hw - reach, clip.x0, clip.x1);
  bounds.x1 = detail::ceilClamped(box.cx + box.hw + reach, bounds.x0, clip.x1);
  bounds.y0 = detail::floorClamped(box.cy - box.hh - reach, clip.y0, clip.y1);
  bounds.y1 = detail::ceilClamped(box.cy + box.hh + reach, bounds.y0, clip.y1);
  if (bounds.empty()) return;

  const float arc = box.r * std::numbers::pi_v<float> * 0.5f;
  const float strips = std::ceil(arc / (kStripArcInSigmas * sigma));
  const int stripCount = strips > kMaxStrips ? 0 : box.r > 0.f ? std::max(1, static_cast<int>(strips)) : 0;
  const RoundedBox* hider = skipBeneath ? &casterBox : nullptr;
  if (strips <= kMaxStrips && drawShadowFromMask(box, sigma, stripCount, hider, src, bounds)) return;
  ShadowPainter painter(surface_, box, sigma, stripCount, hider, src);
  if (strips > kMaxStrips) {
    painter.paintByDistance(bounds, sigma);
  } else {
    painter.paint(bounds, sigma);
  }
}

bool Canvas::drawShadowFromMask(const RoundedBox& box, float sigma, int stripCount, const RoundedBox* caster,
                                std::uint32_t src, const PixelBounds& clipped) {
  // The mask is worked out around the pixel the box's centre lies in, so that it serves the
  // same shape wherever it is drawn; the shape's bounds there, whole, decide whether it is kept.
  const float originX = std::floor(box.cx), originY = std::floor(box.cy);
  RoundedBox local = box;
  local.cx = box.cx - originX;
  local.cy = box.cy - originY;
  const float reach = detail::shadowReach(sigma);
  const float left = std::floor(local.cx - local.hw - reach), right = std::ceil(local.cx + local.hw + reach);
  const float top = std::floor(local.cy - local.hh - reach), bottom = std::ceil(local.cy + local.hh + reach);
  // Also false for a blur so wide that its reach is not finite.
  if (!((right - left) * (bottom - top) <= static_cast<float>(ShadowMaskCache::kMaxPixels))) return false;
  const PixelBounds whole{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                          static_cast<int>(bottom)};

  const ShadowMaskCache::Key key{std::bit_cast<std::uint32_t>(local.hw),
                                 std::bit_cast<std::uint32_t>(local.hh),
                                 std::bit_cast<std::uint32_t>(local.r),
                                 std::bit_cast<std::uint32_t>(sigma),
                                 std::bit_cast<std::uint32_t>(local.cx),
                                 std::bit_cast<std::uint32_t>(local.cy),
                                 stripCount};
  ShadowMaskCache::Mask& mask = shadowMasks_.find(key, whole.x0, whole.y0, whole.x1 - whole.x0, whole.y1 - whole.y0);

  // The device bounds were rounded from the box where it lies, the mask's from where it lies
  // within its pixel: they may differ by a pixel where nothing is drawn.
  const int dx = static_cast<int>(originX), dy = static_cast<int>(originY);
  const int x0 = std::max(clipped.x0, dx + mask.x0), x1 = std::min(clipped.x1, dx + mask.x0 + mask.width);
  const int y0 = std::max(clipped.y0, dy + mask.y0), y1 = std::min(clipped.y1, dy + mask.y0 + mask.height);
  // The rows not worked out yet, whole across, in runs: a row's coverage does not depend on
  // which others are painted with it.
  std::optional<ShadowPainter> painter;
  for (int y = y0; y < y1;) {
    if (mask.done(y - dy)) {
      ++y;
      continue;
    }
    int end = y + 1;
    while (end < y1 && !mask.done(end - dy)) ++end;
    if (!painter) painter.emplace(surface_, local, sigma, stripCount, nullptr, src, &mask);
    painter->paint({whole.x0, y - dy, whole.x1, end - dy}, sigma);
    for (int r = y; r < end; ++r) mask.setDone(r - dy);
    y = end;
  }
  for (int y = y0; y < y1; ++y) {
    std::uint32_t* row = surface_.row(y);
    visible(hiddenOnRow(caster, y, x0, x1), x0, x1,
            [&](int a, int b) { detail::blendSpanCoverage(row + a, mask.at(y - dy, a - dx), b - a, src); });
  }
  return true;
}

}  // namespace engine::gfx
