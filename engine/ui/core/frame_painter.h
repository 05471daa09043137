// FramePainter: paints a tree's frames into one surface, repainting only what changed.
//
// Each frame is first walked without drawing, recording what every node would draw (the
// canvas's paint record); where that record differs from the last frame's is the damage
// (paint_record_diff.h), and only the damaged rectangles are cleared and painted again, over
// the last frame still in the surface. A component therefore damages exactly what its look
// changed: its old and new pixels when it moves, resizes, fades or changes colour; nothing
// when layout leaves it as it was; its shadow and focus ring with it, since those are drawn.
//
// The whole frame is painted, and presented, when tracking would be unsure or not worth it:
// the first frame, a new size or scale, new fonts (invalidate), and damage covering most of
// the frame anyway.
//
// For development, tinting shows each region repainted for one frame; the frame after clears
// the tint (wantsFollowUpFrame).
#pragma once

#include <ui/core/node.h>

#include <graphics/canvas.h>
#include <graphics/color.h>
#include <graphics/damage_region.h>
#include <graphics/paint_record.h>
#include <graphics/paint_record_diff.h>
#include <graphics/surface.h>

#include <optional>
#include <span>

namespace engine::ui {

class Tree;

class FramePainter {
 public:
  // Damage beyond this share of the frame is painted as a whole frame, which is cheaper.
  static constexpr double kWholeFrameShare = 0.5;
  static constexpr gfx::Color kTint{0x40FF00C0};

  explicit FramePainter(bool tintRepaints = false) : tint_(tintRepaints) {}

  struct Painted {
    // Device pixels that differ from the last frame; empty when nothing changed.
    std::span<const gfx::PixelRect> damage;
    bool whole = false;
    // A component saved the canvas without restoring it.
    bool unbalancedSaves = false;
  };
  // Paints the laid-out tree at this size (device pixels) and scale.
  Painted paint(Tree& tree, int width, int height, float scale, gfx::Color background);
  // The next frame is painted whole (fonts or anything else outside the record changed).
  void invalidate() { wholeWanted_ = true; }
  // The tint of the last frame is still showing: a frame is due to clear it.
  bool wantsFollowUpFrame() const { return !tinted_.empty(); }

  const gfx::Surface& surface() const { return surface_; }
  // The last frame's record, as the next frame compares with it.
  const gfx::PaintRecord& record() const { return previous_; }

 private:
  // Clears and paints the tree within the clip (the whole surface without one); true when a
  // component left the canvas with unbalanced saves.
  bool paintPass(Tree& tree, PaintPass pass, gfx::Color background, const gfx::PixelRect* clip,
                 const gfx::PaintRecord* previous = nullptr);
  void drawTint();

  gfx::Surface surface_;
  std::optional<gfx::Canvas> canvas_;
  float scale_ = 0;
  bool wholeWanted_ = true;
  bool tint_;
  gfx::PaintRecord previous_;
  gfx::PaintRecord current_;
  // This frame's record: current_, or previous_ patched in place (Tree::patchRecord).
  gfx::PaintRecord* frameRecord_ = &current_;
  gfx::PaintRecordDiff diff_;
  // What the tree's look changed, and what this frame repaints: that and the last tint.
  gfx::DamageRegion changed_;
  gfx::DamageRegion repaint_;
  gfx::DamageRegion tinted_;
  gfx::PixelRect wholeRect_;
};

// Whether the engine's environment asks for repaints to be tinted (ENGINE_SHOW_REPAINTS=1).
bool repaintTintRequested();

}  // namespace engine::ui
