// Canvas: the drawing interface of the toolkit.
//
// Callers draw in logical pixels; the canvas maps them through its translation and the device
// scale onto the surface's device pixels. Shapes are anti-aliased analytically (coverage from
// the distance to the edge), colours are straight ARGB and are premultiplied on blending.
// save/restore push and pop the clip and the translation; a frame must end with every save
// matched by a restore (see unbalancedSaves).
#pragma once

#include "color.h"
#include "geometry.h"
#include "surface.h"

#include <vector>

namespace engine::gfx {

class Canvas {
 public:
  Canvas(Surface& surface, float deviceScale);

  float deviceScale() const { return scale_; }
  Surface& surface() { return surface_; }

  void save();
  void restore();
  int unbalancedSaves() const { return static_cast<int>(stack_.size()); }
  void translate(float dx, float dy);
  // Intersects the clip with a logical rectangle.
  void clipRect(const Rect& rect);
  // Multiplies the alpha of everything drawn until the matching restore.
  void setOpacity(float opacity);

  Point mapToDevice(Point logical) const;
  Rect mapToDevice(const Rect& logical) const;
  // The current clip in device pixels (integer-aligned).
  Rect deviceClip() const;

  void clear(Color color);
  void fillRect(const Rect& rect, Color color);
  void fillRoundedRect(const Rect& rect, float radius, Color color);
  void strokeRoundedRect(const Rect& rect, float radius, float strokeWidth, Color color);
  void fillCircle(Point center, float radius, Color color);
  void strokeCircle(Point center, float radius, float strokeWidth, Color color);
  void drawLine(Point from, Point to, float strokeWidth, Color color);
  // A soft drop shadow: the rounded rectangle, offset and feathered by blur (a Gaussian-like
  // falloff over about 2 × blur), drawn below whatever comes next.
  void drawShadow(const Rect& rect, float radius, float blur, Point offset, Color color);
  // Blends a coverage mask in the given colour with its top-left corner at an integer device
  // position; the clip applies. Text and icons draw through this.
  void drawMask(const AlphaMaskView& mask, int deviceX, int deviceY, Color color);
  // Draws a premultiplied image scaled into a logical rectangle (nearest sample).
  void drawImage(const Surface& image, const Rect& destination);

 private:
  struct State {
    float dx, dy;
    Rect clip;
    float opacity;
  };
  Surface& surface_;
  float scale_;
  State state_;
  std::vector<State> stack_;
};

}  // namespace engine::gfx
