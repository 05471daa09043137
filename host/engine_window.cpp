#include "engine_window.h"

namespace host {

EngineWindow::EngineWindow(const EngineProject& project) : project(project) {}

// The controller goes first, the project next (member order), and then the base class closes
// the OS window.
EngineWindow::~EngineWindow() { controller.reset(); }

bool EngineWindow::AfterOpen() {
  if (!Win32Window::AfterOpen()) return false;
  const RECT area = ClientArea();
  // The new controller is stored before one that was there is released.
  controller = std::make_unique<EngineViewController>(area.right - area.left, area.bottom - area.top, project);
  // A failed controller stays until BeforeClose or the destruction releases it.
  if (!controller->engine() || !controller->view()) return false;
  AttachContent(controller->viewWindow());
  // Hidden until the engine has something to show.
  controller->SetNextFrameCallback([this] {
    if (firstShow == SW_SHOWNORMAL) {
      ShowNormal();
    } else {
      Show(firstShow);
    }
  });
  controller->ForceRedraw();
  return true;
}

void EngineWindow::BeforeClose() {
  controller.reset();
  Win32Window::BeforeClose();
}

LRESULT EngineWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (controller) {
    // What the engine handled is its own: the base never sees it.
    if (const auto result = controller->HandleTopLevelWindowProc(window, message, wparam, lparam)) return *result;
  }
  if (message == WM_FONTCHANGE && controller) controller->ReloadSystemFonts();
  return Win32Window::HandleMessage(window, message, wparam, lparam);
}

}  // namespace host
