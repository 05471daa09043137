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

  // How the first show, with the engine's first frame, shows the window: the entry's show
  // command, which a shortcut set to "maximised" or "minimised" makes SW_SHOWMAXIMIZED or
  // SW_SHOWMINNOACTIVE. SW_HIDE would leave a program with no window to close, and shows it
  // normally instead. Later shows are the system's and the user's.
  void SetFirstShowCommand(int showCommand) { firstShow = showCommand == SW_HIDE ? SW_SHOWNORMAL : showCommand; }

 protected:
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  bool AfterOpen() override;
  void BeforeClose() override;

 private:
  EngineProject project;
  std::unique_ptr<EngineViewController> controller;
  int firstShow = SW_SHOWNORMAL;
};

}  // namespace host
