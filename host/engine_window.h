// EngineWindow: the host's one window kind. Once its OS window exists it starts the engine on
// the project, embeds the engine's view as the content and shows the window with the engine's
// first frame. The engine sees every message first; a font change reloads its fonts; the
// window's destruction releases the engine and its view while the message loop still runs.
#pragma once

#include "engine_project.h"
#include "engine_view_controller.h"
#include "win32_window.h"

#include <memory>

namespace host {

class EngineWindow : public Win32Window {
 public:
  explicit EngineWindow(const EngineProject& project);
  ~EngineWindow() override;

 protected:
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  bool AfterOpen() override;
  void BeforeClose() override;

 private:
  EngineProject project;
  std::unique_ptr<EngineViewController> controller;
};

}  // namespace host
