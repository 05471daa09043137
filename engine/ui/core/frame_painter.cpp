#include <ui/core/frame_painter.h>

#include <ui/core/tree.h>

#include <cstdlib>
#include <cstring>

namespace engine::ui {

FramePainter::Painted FramePainter::paint(Tree& tree, int width, int height, float scale, gfx::Color background) {
  const bool reshaped = !canvas_ || surface_.width() != width || surface_.height() != height || scale != scale_;
  if (reshaped) {
    surface_.resize(width, height);
    canvas_.emplace(surface_, scale);
    scale_ = scale;
    tinted_.clear();  // the surface's pixels are not the last frame's any more
  }
  wholeRect_ = {0, 0, width, height};
  Painted painted;
  changed_.clear();
  repaint_.clear();
  current_.clear();
  bool whole = reshaped || wholeWanted_;
  wholeWanted_ = false;

  if (whole) {
    // Nothing to compare with: paint and record in one walk.
    canvas_->setRecord(&current_, true);
    painted.unbalancedSaves = paintPass(tree, PaintPass::Recording, background, nullptr);
    changed_.add(wholeRect_);
    repaint_.add(wholeRect_);
  } else {
    // Where only some nodes' paint changed, they are recorded again into the last record, in
    // place; otherwise recorded only, what did not change since the last frame copied from its
    // record.
    if (tree.patchRecord(*canvas_, previous_, diff_, changed_, painted.unbalancedSaves)) {
      frameRecord_ = &previous_;
    } else {
      canvas_->setRecord(&current_, false);
      painted.unbalancedSaves = paintPass(tree, PaintPass::Recording, background, nullptr, &previous_);
      canvas_->setRecord(nullptr);
      diff_.addDamage(previous_, current_, changed_);
    }
    for (const gfx::PixelRect& r : changed_.rects()) repaint_.add(r);
    for (const gfx::PixelRect& r : tinted_.rects()) repaint_.add(r);
    if (repaint_.area() > kWholeFrameShare * static_cast<double>(wholeRect_.area())) {
      whole = true;
      repaint_.clear();
      repaint_.add(wholeRect_);
      painted.unbalancedSaves |= paintPass(tree, PaintPass::Whole, background, nullptr);
    } else {
      for (const gfx::PixelRect& r : repaint_.rects()) {
        painted.unbalancedSaves |= paintPass(tree, PaintPass::Repaint, background, &r);
      }
      canvas_->matchRecord(nullptr, 0);
    }
  }
  canvas_->setRecord(nullptr);
  if (frameRecord_ == &current_) previous_.swap(current_);
  frameRecord_ = &current_;

  // Only what the tree changed is tinted: the repaint that clears a tint is not itself shown.
  tinted_.clear();
  if (tint_) drawTint();
  painted.damage = repaint_.rects();
  painted.whole = whole;
  return painted;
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

void FramePainter::drawTint() {
  gfx::Canvas& canvas = *canvas_;
  for (const gfx::PixelRect& r : changed_.rects()) {
    canvas.reset(1.f, r);
    canvas.fillRect(r.toRect(), kTint);
    tinted_.add(r);
  }
}

bool repaintTintRequested() {
  const char* value = std::getenv("ENGINE_SHOW_REPAINTS");
  return value && std::strcmp(value, "1") == 0;
}

}  // namespace engine::ui
