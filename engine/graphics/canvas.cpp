// The canvas's state (translation, clip, opacity, the save stack) and the drawing calls that
// need no shape geometry: clear, masks and images. Shapes are in canvas_shapes.cpp, shadows in
// canvas_shadow.cpp.
#include <graphics/canvas.h>

#include <graphics/canvas_internal.h>
#include <graphics/pixel_ops.h>
#include <graphics/row_painter.h>

#include <algorithm>
#include <cmath>

namespace engine::gfx {

using detail::PixelBounds;

namespace {

Rect wholeSurface(const Surface& surface) {
  return {0, 0, static_cast<float>(surface.width()), static_cast<float>(surface.height())};
}

// Nearest whole pixel, kept within a range that converts to int safely.
float snap(float v) {
  constexpr float kLimit = 1 << 24;
  if (!(v > -kLimit)) return -kLimit;
  if (!(v < kLimit)) return kLimit;
  return std::floor(v + 0.5f);
}

}  // namespace

Canvas::Canvas(Surface& surface, float deviceScale) : surface_(surface), scale_(deviceScale) { reset(deviceScale); }

void Canvas::reset(float deviceScale) {
  scale_ = deviceScale;
  state_ = {0, 0, wholeSurface(surface_), 1.f, {}};
  clipChanged();
  stack_.clear();
  limit_ = {0, 0, surface_.width(), surface_.height()};
}

void Canvas::reset(float deviceScale, const PixelRect& limit) {
  reset(deviceScale);
  limit_ = limit_.intersected(limit);
}

void Canvas::setRecord(PaintRecord* record, bool rasterise) {
  record_ = record;
  rasterise_ = record == nullptr || rasterise;
}

void Canvas::matchRecord(const PaintRecord* record, std::size_t firstShown) {
  match_ = record;
  firstShown_ = firstShown;
  matchFrom(0);
}

void Canvas::clipChanged() {
  const PixelBounds b = detail::pixelBounds(state_.clip, surface_);
  state_.clipPixels = {b.x0, b.y0, b.x1, b.y1};
}

PixelBounds Canvas::clipBounds() const {
  // Kept within the surface, should it have shrunk since the clip was set.
  const PixelRect& c = state_.clipPixels;
  const int x1 = std::min(c.x1, surface_.width()), y1 = std::min(c.y1, surface_.height());
  return {std::min(c.x0, x1), std::min(c.y0, y1), x1, y1};
}

PixelBounds Canvas::drawnBounds(const PixelBounds& clip) const {
  // Never outside the rows the surface holds, whatever the limit: a recording pass walks the
  // whole frame over a band.
  const PixelRect held = limit_.intersected(surface_.held());
  PixelBounds b{std::max(clip.x0, held.x0), std::max(clip.y0, held.y0), std::min(clip.x1, held.x1),
                std::min(clip.y1, held.y1)};
  if (b.empty()) b = {};
  return b;
}

bool Canvas::recorded(OpHash& hash, const Rect& deviceFootprint, const PaintRecord::Opaque& opaque) {
  if (!record_ && !match_) return true;
  // Anti-aliased edges and the rows a shape's painter visits reach a pixel past the outline.
  constexpr int kMargin = 2;
  // A footprint whose arithmetic overflowed (an edge at infinity, or infinity less infinity), or
  // that reaches so far that its corner plus its size no longer lands on the right pixel, says
  // too little of where the call draws; bounds may be too large but never too small, so it
  // counts as the whole clip. The clip is the whole frame's: a repaint matches what it records.
  const PixelBounds c = clipBounds();
  const PixelRect clip = c.empty() ? PixelRect{} : PixelRect{c.x0, c.y0, c.x1, c.y1};
  const Rect& f = deviceFootprint;
  const auto near = [](float v) { return std::fabs(v) < detail::kFarDevice; };
  const bool known = near(f.x) && near(f.y) && near(f.width) && near(f.height);
  const PixelRect bounds = known ? PixelRect::covering(f, kMargin, clip) : clip;
  // Drawn nowhere it could show: nothing to record, match or draw.
  if (bounds.empty()) return false;
  hash.add(state_.dx).add(state_.dy).add(scale_).add(state_.opacity);
  if (record_) {
    record_->add(hash.value(), bounds, opaque);
    return rasterise_ && bounds.intersects(limit_);
  }
  const bool shows = bounds.intersects(limit_);
  if (!matched_) return shows;
  const std::span<const PaintRecord::Op> ops = match_->ops();
  if (nextMatch_ >= ops.size() || ops[nextMatch_].hash != hash.value() || !(ops[nextMatch_].bounds == bounds)) {
    matched_ = false;
    return shows;
  }
  return nextMatch_++ >= firstShown_ && shows;
}

void Canvas::save() { stack_.push_back(state_); }

void Canvas::restore() {
  // An unmatched restore keeps the current state rather than inventing one; the frame's
  // balance check (unbalancedSaves) is where a mismatch shows.
  if (stack_.empty()) return;
  state_ = stack_.back();
  stack_.pop_back();
}

void Canvas::translate(float dx, float dy) {
  state_.dx += dx;
  state_.dy += dy;
}

void Canvas::clipRect(const Rect& rect) {
  Rect device = mapToDevice(rect);
  float l = snap(device.left()), t = snap(device.top());
  float r = snap(device.right()), b = snap(device.bottom());
  state_.clip = state_.clip.intersected({l, t, std::max(0.f, r - l), std::max(0.f, b - t)});
  clipChanged();
}

void Canvas::setOpacity(float opacity) {
  if (!(opacity > 0.f)) opacity = 0.f;  // also NaN
  state_.opacity *= std::min(opacity, 1.f);
}

Point Canvas::mapToDevice(Point logical) const {
  return {(logical.x + state_.dx) * scale_, (logical.y + state_.dy) * scale_};
}

Rect Canvas::mapToDevice(const Rect& logical) const {
  Point origin = mapToDevice(Point{logical.x, logical.y});
  return {origin.x, origin.y, logical.width * scale_, logical.height * scale_};
}

Rect Canvas::deviceClip() const { return state_.clip.intersected(limit_.toRect()); }

PixelRect Canvas::deviceClipPixels() const {
  const PixelBounds b = drawnBounds(clipBounds());
  return b.empty() ? PixelRect{} : PixelRect{b.x0, b.y0, b.x1, b.y1};
}

void Canvas::clear(Color color) {
  OpHash hash(detail::OpKind::Clear);
  const PixelBounds whole = clipBounds();
  // Whatever lay beneath is replaced, translucent or not.
  PaintRecord::Opaque replaced;
  if (record_ && !whole.empty()) replaced.across = replaced.down = {whole.x0, whole.y0, whole.x1, whole.y1};
  if (!recorded(hash.add(std::uint64_t{color.argb}), state_.clip, replaced)) return;
  PixelBounds clip = drawnBounds(whole);
  if (clip.empty()) return;
  std::uint32_t pixel = detail::premultiply(color);
  if (clip.x0 == 0 && clip.x1 == surface_.width()) {
    // Whole rows are contiguous: one run for the whole block.
    detail::fillSpan(surface_.row(clip.y0), (clip.y1 - clip.y0) * surface_.width(), pixel);
    return;
  }
  for (int y = clip.y0; y < clip.y1; ++y) detail::fillSpan(surface_.row(y) + clip.x0, clip.x1 - clip.x0, pixel);
}

void Canvas::drawMask(const AlphaMaskView& mask, int deviceX, int deviceY, Color color) {
  if (mask.data == nullptr || mask.width <= 0 || mask.height <= 0) return;
  if (recording()) {
    OpHash hash(detail::OpKind::Mask);
    hash.add(std::uint64_t{color.argb})
        .add(static_cast<std::uint64_t>(mask.width))
        .add(static_cast<std::uint64_t>(mask.height));
    hash.add(static_cast<std::uint64_t>(static_cast<std::int64_t>(deviceX)))
        .add(static_cast<std::uint64_t>(static_cast<std::int64_t>(deviceY)));
    if (mask.contentId != 0) {
      hash.add(mask.contentId);
    } else if (!record_) {
      stopMatching();  // not worth reading every byte of the mask only to match it
    } else {
      for (int y = 0; y < mask.height; ++y)
        hash.addBytes({mask.data + static_cast<std::size_t>(y) * mask.stride, static_cast<std::size_t>(mask.width)});
    }
    const Rect footprint{static_cast<float>(deviceX), static_cast<float>(deviceY), static_cast<float>(mask.width),
                         static_cast<float>(mask.height)};
    if (!recorded(hash, footprint)) return;
  }
  blendMask(mask, deviceX, deviceY, color);
}

bool Canvas::recordMaskRun(std::uint64_t fingerprint, Color color, const Rect& deviceFootprint) {
  if (!recording()) return true;
  OpHash hash(detail::OpKind::MaskRun);
  hash.add(fingerprint).add(std::uint64_t{color.argb});
  return recorded(hash, deviceFootprint);
}

void Canvas::blendMask(const AlphaMaskView& mask, int deviceX, int deviceY, Color color) {
  if (mask.data == nullptr || mask.width <= 0 || mask.height <= 0) return;
  std::uint32_t src = detail::premultiply(color.withOpacity(state_.opacity));
  if (src == 0) return;
  PixelBounds clip = drawnBounds(clipBounds());
  // 64-bit bounds: a mask placed near INT_MAX must not wrap around onto the surface.
  long long x0 = std::max<long long>(clip.x0, deviceX), x1 = std::min<long long>(clip.x1, 0LL + deviceX + mask.width);
  long long y0 = std::max<long long>(clip.y0, deviceY), y1 = std::min<long long>(clip.y1, 0LL + deviceY + mask.height);
  if (x0 >= x1 || y0 >= y1) return;
  for (long long y = y0; y < y1; ++y) {
    const std::uint8_t* coverage = mask.data + (y - deviceY) * mask.stride + (x0 - deviceX);
    detail::blendSpanCoverage(surface_.row(static_cast<int>(y)) + x0, coverage, static_cast<int>(x1 - x0), src);
  }
}

void Canvas::drawImage(const Surface& image, const Rect& destination) {
  if (image.width() <= 0 || image.height() <= 0) return;
  if (match_ && !record_) {
    stopMatching();  // not worth reading every pixel of the image only to match it
  } else if (record_) {
    OpHash hash(detail::OpKind::Image);
    hash.add(destination)
        .add(static_cast<std::uint64_t>(image.width()))
        .add(static_cast<std::uint64_t>(image.height()));
    const auto* bytes = image.bytes();
    hash.addBytes({bytes, static_cast<std::size_t>(image.strideBytes()) * static_cast<std::size_t>(image.height())});
    if (!recorded(hash, mapToDevice(destination))) return;
  }
  std::uint32_t opacity = detail::quantizeCoverage(state_.opacity);
  if (opacity == 0) return;
  Rect device = mapToDevice(destination);
  if (!(device.width > 0.f) || !(device.height > 0.f)) return;
  PixelBounds clip = drawnBounds(clipBounds());
  // Pixels whose centres x + ½ lie in [left, right).
  int x0 = detail::ceilClamped(device.left() - 0.5f, clip.x0, clip.x1);
  int x1 = detail::ceilClamped(device.right() - 0.5f, x0, clip.x1);
  int y0 = detail::ceilClamped(device.top() - 0.5f, clip.y0, clip.y1);
  int y1 = detail::ceilClamped(device.bottom() - 0.5f, y0, clip.y1);
  if (x0 >= x1 || y0 >= y1) return;

  // Source columns per device column, computed once for all rows, in batches on the stack.
  const double stepX = image.width() / static_cast<double>(device.width);
  const double stepY = image.height() / static_cast<double>(device.height);
  auto sourceIndex = [](double position, int size) {
    if (!(position >= 0)) return 0;  // also NaN
    if (position >= size) return size - 1;
    return static_cast<int>(position);
  };
  constexpr int kBatch = 256;
  std::uint32_t pixels[kBatch];
  int columns[kBatch];
  for (int bx = x0; bx < x1; bx += kBatch) {
    int n = std::min(kBatch, x1 - bx);
    for (int i = 0; i < n; ++i) columns[i] = sourceIndex((bx + i + 0.5 - device.left()) * stepX, image.width());
    for (int y = y0; y < y1; ++y) {
      const std::uint32_t* src = image.row(sourceIndex((y + 0.5 - device.top()) * stepY, image.height()));
      for (int i = 0; i < n; ++i) pixels[i] = src[columns[i]];
      detail::blendSpanPixels(surface_.row(y) + bx, pixels, n, opacity);
    }
  }
}

}  // namespace engine::gfx
