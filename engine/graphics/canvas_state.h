// CanvasState: what a drawing call is drawn under besides the device scale: the translation,
// the clip and the opacity. A part of a frame keeps the state it was recorded under, so that it
// can be recorded or repainted again on its own, without the parts around it setting it up.
#pragma once

#include <graphics/geometry.h>
#include <graphics/pixel_rect.h>

namespace engine::gfx {

struct CanvasState {
  float dx = 0, dy = 0;
  Rect clip;
  float opacity = 1;
  // The clip in whole device pixels, worked out when the clip is set.
  PixelRect clipPixels;
};

}  // namespace engine::gfx
