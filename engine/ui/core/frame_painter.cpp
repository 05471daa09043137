#include <ui/core/frame_painter.h>

#include <ui/core/tree.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace engine::ui {

FramePainter::Painted FramePainter::paint(Tree& tree, int width, int height, float scale, gfx::Color background,
                                          const PieceSink& present) {
  const bool reshaped = !canvas_ || wholeRect_.x1 != width || wholeRect_.y1 != height || scale != scale_;
  if (reshaped) {
    band_.holdRows(width, height, 0, 0);
    canvas_.emplace(band_, scale);
    scale_ = scale;
    tinted_.clear();  // the screen's pixels are not the last frame's any more
  }
  wholeRect_ = {0, 0, width, height};
  Painted painted;
  changed_.clear();
  repaint_.clear();
  current_.clear();
  bool whole = reshaped || wholeWanted_;
  wholeWanted_ = false;

  if (whole) {
    // Nothing to compare with: recorded whole, then painted whole from that record.
    canvas_->setRecord(&current_, false);
    painted.unbalancedSaves = paintPass(tree, PaintPass::Recording, background, nullptr);
    changed_.add(wholeRect_);
  } else {
    // Where only some nodes' paint changed, they are recorded again into the last record, in
    // place; otherwise recorded only, what did not change since the last frame copied from its
    // record.
    if (tree.patchRecord(*canvas_, previous_, diff_, changed_, painted.unbalancedSaves)) {
      frameRecord_ = &previous_;
    } else {
      canvas_->setRecord(&current_, false);
      painted.unbalancedSaves = paintPass(tree, PaintPass::Recording, background, nullptr, &previous_);
      diff_.addDamage(previous_, current_, changed_);
    }
    for (const gfx::PixelRect& r : changed_.rects()) repaint_.add(r);
    for (const gfx::PixelRect& r : tinted_.rects()) repaint_.add(r);
    whole = repaint_.area() > kWholeFrameShare * static_cast<double>(wholeRect_.area());
  }
  canvas_->setRecord(nullptr);
  if (whole) {
    repaint_.clear();
    repaint_.add(wholeRect_);
  }
  // Only what the tree changed is tinted: the repaint that clears a tint is not itself shown.
  tinted_.clear();
  painted.unbalancedSaves |= paintBands(tree, background, repaint_.rects(), tint_, present);
  if (tint_) {
    for (const gfx::PixelRect& r : changed_.rects()) tinted_.add(r);
  }
  if (frameRecord_ == &current_) previous_.swap(current_);
  frameRecord_ = &current_;
  return painted;
}

bool FramePainter::repaint(Tree& tree, std::span<const gfx::PixelRect> rects, gfx::Color background,
                           const PieceSink& present) {
  if (!canvas_ || previous_.size() == 0) return false;
  lost_.clear();
  for (const gfx::PixelRect& r : rects) {
    const gfx::PixelRect within = r.intersected(wholeRect_);
    if (!within.empty()) lost_.push_back(within);
  }
  // The last frame's record is previous_ now; what it shows is what is painted.
  frameRecord_ = &previous_;
  // Unbalanced saves, if any, were reported with the frame this record is of.
  paintBands(tree, background, lost_, false, present);
  frameRecord_ = &current_;
  return true;
}

bool FramePainter::paintBands(Tree& tree, gfx::Color background, std::span<const gfx::PixelRect> rects, bool tint,
                              const PieceSink& present) {
  const int width = wholeRect_.x1, height = wholeRect_.y1;
  const int bandRows = std::clamp(kBandBytes / std::max(1, width * 4), 1, std::max(1, height));
  bool unbalanced = false;
  int y = INT_MAX;
  for (const gfx::PixelRect& r : rects) {
    if (!r.empty()) y = std::min(y, r.y0);
  }
  while (y < height) {
    const int end = std::min(y + bandRows, height);
    band_.holdRows(width, height, y, end - y);
    const gfx::PixelRect rows{0, y, width, end};
    pieces_.clear();
    for (const gfx::PixelRect& r : rects) {
      const gfx::PixelRect piece = r.intersected(rows);
      if (piece.empty()) continue;
      unbalanced |= paintPass(tree, PaintPass::Repaint, background, &piece);
      pieces_.push_back(piece);
    }
    if (tint) drawTint(rows);
    if (!pieces_.empty()) present(band_, pieces_);
    // On to the next rows that something repaints.
    int next = INT_MAX;
    for (const gfx::PixelRect& r : rects) {
      if (!r.empty() && r.y1 > end) next = std::min(next, std::max(r.y0, end));
    }
    y = next;
  }
  canvas_->matchRecord(nullptr, 0);
  return unbalanced;
}

bool FramePainter::paintPass(Tree& tree, PaintPass pass, gfx::Color background, const gfx::PixelRect* clip,
                             const gfx::PaintRecord* previous) {
  gfx::Canvas& canvas = *canvas_;
  if (clip) {
    canvas.reset(scale_, *clip);
  } else {
    canvas.reset(scale_);
  }
  // A repaint matches its calls with this frame's record, from the clear on, and leaves out
  // whatever lies beneath the last call that replaces every pixel repainted.
  gfx::PaintRecord& record = *frameRecord_;
  if (pass == PaintPass::Repaint && clip) canvas.matchRecord(&record, record.lastOpaqueOver(*clip));
  canvas.clear(background);
  tree.paint(canvas, pass, &record, previous);
  return canvas.unbalancedSaves() != 0;
}

void FramePainter::drawTint(const gfx::PixelRect& band) {
  gfx::Canvas& canvas = *canvas_;
  canvas.matchRecord(nullptr, 0);
  for (const gfx::PixelRect& r : changed_.rects()) {
    const gfx::PixelRect within = r.intersected(band);
    if (within.empty()) continue;
    canvas.reset(1.f, within);
    canvas.fillRect(within.toRect(), kTint);
  }
}

bool repaintTintRequested() {
  const char* value = std::getenv("ENGINE_SHOW_REPAINTS");
  return value && std::strcmp(value, "1") == 0;
}

}  // namespace engine::ui
