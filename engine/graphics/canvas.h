// Canvas: the drawing interface of the toolkit.
//
// Callers draw in logical pixels; the canvas maps them through its translation and the device
// scale onto the surface's device pixels. Shapes are anti-aliased analytically (coverage from
// the distance to the edge), colours are straight ARGB and are premultiplied on blending.
// save/restore push and pop the clip, the translation and the opacity; a frame must end with
// every save matched by a restore (see unbalancedSaves).
//
// Conventions every drawing call follows:
// - A logical point p lands on device point (p + translation) × deviceScale; pixel (x, y) of
//   the surface is the unit square from (x, y) to (x + 1, y + 1), its centre at +0.5.
// - Clip rectangles are snapped to whole device pixels (each edge rounded to the nearest one),
//   so that neighbouring clips tile without gaps; nothing is ever written outside the clip.
// - Strokes (rounded rectangles, circles, lines) are centred on the outline: a stroke of width
//   w covers w / 2 on each side. A 1-pixel line is crisp when it lies on pixel centres (y = 2.5).
// - Lines have butt ends. Radii larger than half the shorter side are reduced to it.
// - Coverage is analytic: the exact pixel area along straight edges, ½ − signed distance to the
//   arc in rounded corners. Only the pixels of a shape's bounds within the clip are visited.
// - Nothing here allocates memory except save() growing its stack and the first small shadows
//   drawn filling the canvas's shadow masks (shadow_mask_cache.h).
#pragma once

#include <graphics/canvas_state.h>
#include <graphics/color.h>
#include <graphics/geometry.h>
#include <graphics/paint_record.h>
#include <graphics/pixel_rect.h>
#include <graphics/shadow_mask_cache.h>
#include <graphics/surface.h>

#include <vector>

namespace engine::gfx {

namespace detail {
struct PixelBounds;
struct RoundedBox;
}  // namespace detail

// What casts a shadow, which decides whether the shadow is also painted beneath its caster.
enum class ShadowCaster {
  // Painted everywhere, as if on its own: for a translucent caster, or none.
  Any,
  // What is drawn right after the shadow is opaque and covers at least the shadow's own rounded
  // rectangle without the offset (a card drawn on its shadow; a shadow with a negative spread):
  // the pixels that rectangle covers fully are left alone. The finished frame is the same, and
  // a large panel's shadow costs about half as much. Not for a shadow with a positive spread,
  // whose rectangle is larger than its caster.
  OpaqueDrawnNext,
};

class Canvas {
 public:
  Canvas(Surface& surface, float deviceScale);

  // Starts a new frame on the same surface (whose size or held rows may have changed): no
  // translation, the whole frame as the clip, full opacity, an empty save stack. Only the rows
  // the surface holds are ever drawn in. A canvas kept from frame to frame keeps its stack's capacity, so
  // a steady frame costs no allocation.
  void reset(float deviceScale);
  // The same, drawing only within these device pixels: a repaint of part of a frame. The calls
  // still see the clip they would see in a whole frame (clipRect, stateFingerprint, and the
  // pixels a call records), so that they can be matched with the frame's record.
  void reset(float deviceScale, const PixelRect& limit);

  // While a record is set, every drawing call also adds its fingerprint and the pixels it may
  // touch to it (paint_record.h); with rasterise false it adds them and draws nothing, which
  // is how a frame learns what changed before it repaints anything. Null stops recording.
  void setRecord(PaintRecord* record, bool rasterise = true);

  // A repaint of part of a recorded frame draws nothing that a later call of the record hides:
  // calls before `firstShown` are left out where a call at or after it replaces every pixel
  // repainted (PaintRecord::lastOpaqueOver). Each call is matched with the record by its place
  // (matchFrom, set wherever the caller knows it: at each component's first call and after its
  // last) and checked by its fingerprint; from a call that does not match until the next
  // matchFrom, everything is drawn, which is never wrong. Null stops matching.
  void matchRecord(const PaintRecord* record, std::size_t firstShown);
  void matchFrom(std::size_t index) {
    nextMatch_ = index;
    matched_ = match_ != nullptr;
  }
  // Every call from here until the next matchFrom is drawn.
  void stopMatching() { matched_ = false; }
  // The calls of the record before this one are hidden (0 when none is, or while not matching).
  std::size_t firstShown() const { return match_ ? firstShown_ : 0; }

  float deviceScale() const { return scale_; }
  Surface& surface() { return surface_; }

  // The state calls are drawn under now; set again, the calls that follow are drawn as they
  // were then (on the same surface and scale).
  const CanvasState& state() const { return state_; }
  void setState(const CanvasState& state) { state_ = state; }

  void save();
  void restore();
  int unbalancedSaves() const { return static_cast<int>(stack_.size()); }
  void translate(float dx, float dy);
  // Intersects the clip with a logical rectangle.
  void clipRect(const Rect& rect);
  // Multiplies the alpha of everything drawn until the matching restore (opacity in 0..1;
  // nested calls multiply).
  void setOpacity(float opacity);
  float opacity() const { return state_.opacity; }

  Point mapToDevice(Point logical) const;
  Rect mapToDevice(const Rect& logical) const;
  // The device pixels a call may draw in now (integer-aligned): the clip, and in a repaint the
  // part repainted.
  Rect deviceClip() const;
  PixelRect deviceClipPixels() const;

  // Replaces every pixel within the clip with the colour (no blending, opacity not applied).
  void clear(Color color);
  void fillRect(const Rect& rect, Color color);
  void fillRoundedRect(const Rect& rect, float radius, Color color);
  void strokeRoundedRect(const Rect& rect, float radius, float strokeWidth, Color color);
  void fillCircle(Point center, float radius, Color color);
  void strokeCircle(Point center, float radius, float strokeWidth, Color color);
  void drawLine(Point from, Point to, float strokeWidth, Color color);
  // A soft drop shadow: the rounded rectangle, offset and feathered by blur (a Gaussian-like
  // falloff over about 2 × blur), drawn below whatever comes next. The shape is blurred with a
  // Gaussian of standard deviation blur / 2: half the colour's alpha on the outline of a large
  // rectangle, none left at 2 × blur outside it, less than full alpha inside a rectangle
  // narrower than about 2 × blur.
  void drawShadow(const Rect& rect, float radius, float blur, Point offset, Color color,
                  ShadowCaster caster = ShadowCaster::Any);
  // Blends a coverage mask in the given colour with its top-left corner at an integer device
  // position; the clip and the opacity apply, the translation does not (the position is
  // already in device pixels). Text and icons draw through this.
  void drawMask(const AlphaMaskView& mask, int deviceX, int deviceY, Color color);
  // Whether drawing calls are being recorded (setRecord) or matched with a record (matchRecord):
  // whether their fingerprints are wanted.
  bool recording() const { return record_ != nullptr || match_ != nullptr; }
  // Everything of the present state that decides what a drawing call records (scale,
  // translation, clip, opacity): two places drawn under equal fingerprints record alike.
  std::uint64_t stateFingerprint() const {
    return OpHash(0x5747).add(scale_).add(state_.dx).add(state_.dy).add(state_.clip).add(state_.opacity).value();
  }
  // A run of masks in one colour, a line of text, as a single call of the record: the
  // fingerprint names every mask and its device position, the footprint (device pixels) holds
  // them all. True when the run is to be drawn, mask by mask with blendMask; false while the
  // canvas only records.
  bool recordMaskRun(std::uint64_t fingerprint, Color color, const Rect& deviceFootprint);
  // drawMask without a call of its own in the record: for the masks of a recorded run.
  void blendMask(const AlphaMaskView& mask, int deviceX, int deviceY, Color color);
  // Draws a premultiplied image scaled into a logical rectangle (nearest sample): each device
  // pixel whose centre lies in the mapped rectangle takes the image pixel under that centre.
  void drawImage(const Surface& image, const Rect& destination);

 private:
  // Adds a drawing call to the record, if one is set, or matches it with the record being
  // repainted; false when it must not be drawn. `opaque` is what the call replaces (PaintRecord::Opaque).
  bool recorded(OpHash& hash, const Rect& deviceFootprint, const PaintRecord::Opaque& opaque = {});
  // The clip in whole device pixels, as a whole frame has it; and the part of it drawn in now.
  detail::PixelBounds clipBounds() const;
  detail::PixelBounds drawnBounds(const detail::PixelBounds& clip) const;
  // Draws a shadow small enough to keep through its mask (shadow_mask_cache.h) within the
  // clipped bounds; false, having drawn nothing, for a larger one.
  bool drawShadowFromMask(const detail::RoundedBox& box, float sigma, int stripCount, const detail::RoundedBox* caster,
                          std::uint32_t src, const detail::PixelBounds& clipped);

  void clipChanged();
  Surface& surface_;
  float scale_;
  CanvasState state_;
  std::vector<CanvasState> stack_;
  // The device pixels drawn in (a repaint's), whatever the clip.
  PixelRect limit_;
  PaintRecord* record_ = nullptr;
  bool rasterise_ = true;
  const PaintRecord* match_ = nullptr;
  std::size_t firstShown_ = 0;
  std::size_t nextMatch_ = 0;
  bool matched_ = false;
  ShadowMaskCache shadowMasks_;
};

}  // namespace engine::gfx
