// FramePresenter: the view's side of presentation. It keeps the frame the application last
// presented (drawn from where the application lent it, or from a copy when it cannot be), marks
// what changed for the next WM_PAINT, and blits the kept frame into the window's device context.
// It knows nothing of input, and when frames are made is the engine's business.
#pragma once

#include <abi/engine_app_abi.h>

#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

namespace engine::embedder {

class FramePresenter {
 public:
  // Keeps the frame and has what changed painted in window (none: kept only): only the damaged
  // rectangles when there are some and the frame has the size of the last one, else all of it.
  // The frame is lent (valid until the application presents again or ends the loan) and drawn
  // from where it is, so that it is not held twice.
  void present(HWND window, const EngineFrame& frame, std::span<const EngineRect> damage);
  // The lent frame is going: what is shown is copied first.
  void endFrameLoan();

  // Copies the part of the frame within the area to the device context, and fills what the
  // frame does not cover of the client area.
  void paint(HDC dc, const RECT& area, SIZE client) const;
  // Paints the window's update region, rectangle by rectangle, between BeginPaint and EndPaint.
  void paintUpdateRegion(HWND window, SIZE client) const;

  int width() const { return frameWidth_; }
  int height() const { return frameHeight_; }
  bool drawsFromLentFrame() const { return shown_ && copy_.empty(); }
  int framesPresented() const { return framesPresented_; }

 private:
  // Copies the rectangle of the frame into copy_, which then holds all of it.
  void keepRows(const EngineFrame& frame, const RECT& area);

  // What is shown: BGRA, premultiplied, top-down rows, in copy_ or in the application's frame.
  const std::uint8_t* shown_ = nullptr;
  int shownStrideBytes_ = 0;
  std::vector<std::uint8_t> copy_;  // tightly packed; empty while the frame is lent
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  int framesPresented_ = 0;
};

}  // namespace engine::embedder
