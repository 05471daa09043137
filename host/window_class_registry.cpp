#include "window_class_registry.h"

namespace host {

namespace {

// The executable's icon group (tarvik_agent.rc).
constexpr int kIconGroup = 101;

}  // namespace

WindowClassRegistry& WindowClassRegistry::GetInstance() {
  // Never freed: the class may be unregistered by the last window object's destruction, which
  // can run as late as static destruction.
  static WindowClassRegistry* const instance = new WindowClassRegistry;
  return *instance;
}

const wchar_t* WindowClassRegistry::GetWindowClass(WNDPROC procedure) {
  if (!registered) {
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kIconGroup));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClassName;
    RegisterClassW(&windowClass);
    registered = true;
  }
  return kWindowClassName;
}

void WindowClassRegistry::UnregisterWindowClass() {
  UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr));
  registered = false;
}

}  // namespace host
