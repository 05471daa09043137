// FramePresenter: the view's side of presentation. The application paints a frame a band of
// rows at a time and keeps none of it, so each band's rectangles are blitted into the window as
// they come: the window (the system's copy of it on screen) is the only whole frame there is.
// What the system asks to have painted again (WM_PAINT for a view uncovered or restored,
// WM_PRINTCLIENT for a capture) the application paints again from its last frame, into the
// device context being painted. It knows nothing of input, and when frames are made is the
// engine's business.
#pragma once

#include <abi/engine_app_abi.h>

#include <windows.h>

#include <functional>
#include <span>
#include <vector>

namespace engine::embedder {

class FramePresenter {
 public:
  // Has the application present these rectangles of its last frame again (ViewClient::repaint).
  using Repaint = std::function<void(std::span<const EngineRect> rects)>;

  // Blits the rectangles of the rows into the window now, or into the device context of the
  // paint being answered.
  void present(HWND window, int width, int height, const EngineFrameRows& rows, std::span<const EngineRect> rects);

  // A WM_PAINT begins; the frame due, if any, is presented next.
  void paintStarting() { presentedArea_ = 0; }
  // Answers WM_PAINT: what the system lost of the window is presented again (unless the frame
  // just presented covered all of it), and what no frame covers of the client area filled,
  // between BeginPaint and EndPaint.
  void paintUpdateRegion(HWND window, SIZE client, const Repaint& repaint);
  // Answers WM_PRINTCLIENT: the whole last frame into the given device context.
  void printClient(HDC dc, SIZE client, const Repaint& repaint);

  // The size of the last frame presented.
  int width() const { return frameWidth_; }
  int height() const { return frameHeight_; }
  // Calls of present, each a band of some frame.
  int bandsPresented() const { return bandsPresented_; }

 private:
  // Has the rectangles (clipped to the last frame) presented again into the device context.
  void repaintInto(HDC dc, std::span<const RECT> rects, const Repaint& repaint);
  // Fills what the last frame does not cover of the client area: while a resize waits for its
  // frame, the uncovered strip is filled rather than left with whatever was on screen.
  void fillUncovered(HDC dc, SIZE client) const;

  // The device context of the paint being answered; null between paints.
  HDC paintDc_ = nullptr;
  std::vector<EngineRect> lost_;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  int bandsPresented_ = 0;
  // Pixels presented since the paint began, a whole frame's when it was presented whole.
  long long presentedArea_ = 0;
};

}  // namespace engine::embedder
