// FramePainter: paints a tree's frames, repainting only what changed.
//
// Each frame is first walked without drawing, recording what every node would draw (the
// canvas's paint record); where that record differs from the last frame's is the damage
// (paint_record_diff.h), and only the damaged rectangles are painted again. They are painted a
// band of rows at a time into one small surface, and each band's pieces are handed on to be
// presented before the next band is painted: the embedder shows them over what is on screen
// already, so no whole frame is kept here. A component therefore damages exactly what its look
// changed: its old and new pixels when it moves, resizes, fades or changes colour; nothing
// when layout leaves it as it was; its shadow and focus ring with it, since those are drawn.
//
// The whole frame is painted, and presented, when tracking would be unsure or not worth it:
// the first frame, a new size or scale, new fonts (invalidate), and damage covering most of
// the frame anyway. What the screen lost (the view uncovered) is painted again from the last
// frame's record (repaint).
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

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace engine::ui {

class Tree;

class FramePainter {
 public:
  // Damage beyond this share of the frame is painted as a whole frame, which is cheaper.
  static constexpr double kWholeFrameShare = 0.5;
  // What one band of rows may take (at least one row): all the memory a frame is painted in.
  static constexpr int kBandBytes = 512 * 1024;
  static constexpr gfx::Color kTint{0x40FF00C0};

  explicit FramePainter(bool tintRepaints = false) : tint_(tintRepaints) {}

  // Takes each band as soon as it is painted: the pieces (within the band's rows, possibly
  // overlapping) are what it repainted; the band's other pixels mean nothing.
  using PieceSink = std::function<void(const gfx::Surface& band, std::span<const gfx::PixelRect> pieces)>;

  struct Painted {
    // A component saved the canvas without restoring it.
    bool unbalancedSaves = false;
  };
  // Paints the laid-out tree at this size (device pixels) and scale, handing on what changed.
  Painted paint(Tree& tree, int width, int height, float scale, gfx::Color background, const PieceSink& present);
  // Paints the last frame again within the rectangles (clipped to it), from its record, and
  // hands them on; false when there is no last frame to paint.
  bool repaint(Tree& tree, std::span<const gfx::PixelRect> rects, gfx::Color background, const PieceSink& present);
  // The next frame is painted whole (fonts or anything else outside the record changed).
  void invalidate() { wholeWanted_ = true; }
  // The tint of the last frame is still showing: a frame is due to clear it.
  bool wantsFollowUpFrame() const { return !tinted_.empty(); }

  // The size of the last frame painted (device pixels).
  int width() const { return wholeRect_.x1; }
  int height() const { return wholeRect_.y1; }
  // The memory frames are painted in.
  const gfx::Surface& band() const { return band_; }
  // The last frame's record, as the next frame compares with it.
  const gfx::PaintRecord& record() const { return previous_; }

 private:
  // Clears and paints the tree within the clip (the whole surface without one); true when a
  // component left the canvas with unbalanced saves.
  bool paintPass(Tree& tree, PaintPass pass, gfx::Color background, const gfx::PixelRect* clip,
                 const gfx::PaintRecord* previous = nullptr);
  // Repaints the rectangles band by band with this frame's record, tinting what changed when
  // asked, and hands each band on; true on unbalanced saves.
  bool paintBands(Tree& tree, gfx::Color background, std::span<const gfx::PixelRect> rects, bool tint,
                  const PieceSink& present);
  void drawTint(const gfx::PixelRect& band);

  gfx::Surface band_;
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
  std::vector<gfx::PixelRect> pieces_;
  std::vector<gfx::PixelRect> lost_;
};

// Whether the engine's environment asks for repaints to be tinted (ENGINE_SHOW_REPAINTS=1).
bool repaintTintRequested();

}  // namespace engine::ui
