// EngineViewController: the host's owner of the engine library's view controller, which in
// turn owns the engine and its view. Releasing this object takes all three down.
//
// Creation can fail (the application library is missing, its entry fails, the view cannot be
// made); the object then exists with no engine and no view, and has said so on standard error.
#pragma once

#include <embedder/engine_embedder.h>
#include "engine_project.h"

#include <functional>
#include <memory>
#include <optional>

namespace host {

class EngineViewController {
 public:
  // Creates the engine from the project, then the view at a size in physical pixels.
  EngineViewController(int32_t width, int32_t height, const EngineProject& project);
  ~EngineViewController();
  EngineViewController(const EngineViewController&) = delete;
  EngineViewController& operator=(const EngineViewController&) = delete;

  UiEngine* engine() const;
  UiEngineView* view() const;
  // The view's child window, or none.
  HWND viewWindow() const;

  // The engine sees a top-level window message first: its result when it handled the message.
  std::optional<LRESULT> HandleTopLevelWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // Called once, after the next frame has been drawn, and then dropped.
  void SetNextFrameCallback(std::function<void()> callback);
  void ForceRedraw();
  void ReloadSystemFonts();

 private:
  struct ControllerDestroyer {
    void operator()(UiEngineViewController* controller) const noexcept { UiEngineViewControllerDestroy(controller); }
  };

  static void RunNextFrameCallback(void* self);

  std::unique_ptr<UiEngineViewController, ControllerDestroyer> controller;
  std::function<void()> nextFrameCallback;
};

}  // namespace host
