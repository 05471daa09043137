// ViewClient: what the view reports to the engine it belongs to, its input and its paints.
#pragma once

#include <abi/engine_app_abi.h>

#include <windows.h>

#include <span>

namespace engine::embedder {

class ViewClient {
 public:
  virtual ~ViewClient() = default;
  virtual void pointer(const EnginePointerEvent& event) = 0;
  virtual void key(const EngineKeyEvent& event) = 0;
  virtual void text(const char* utf8) = 0;
  virtual void focus(bool focused) = 0;
  // The size or the DPI changed: a frame is wanted.
  virtual void viewChanged() = 0;
  // The view is about to paint: a frame that is wanted is made now.
  virtual void paintDue() = 0;
  // The view has painted (EndPaint): a frame asked for meanwhile is asked for again.
  virtual void paintDone() = 0;
  // The system lost what the view showed there: the last frame is presented again now.
  virtual void repaint(std::span<const EngineRect> rects) = 0;
  virtual bool frameWanted() const = 0;
  virtual EngineCursor cursor() const = 0;
  // The answer to WM_GETOBJECT for UI Automation's root; 0 leaves it to the system.
  virtual LRESULT accessibilityRoot(HWND /*view*/, WPARAM /*wparam*/, LPARAM /*lparam*/) { return 0; }
};

}  // namespace engine::embedder
