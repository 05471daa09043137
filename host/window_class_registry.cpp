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
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kIconGroup));
    // The caption's and the taskbar's small icon, taken from the group at the small size. Left
    // out, the registration derives it from the icon by going through the resources once more,
    // which under Wine made the registration cost a millisecond before the window existed.
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageW(windowClass.hInstance, MAKEINTRESOURCEW(kIconGroup), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClassName;
    RegisterClassExW(&windowClass);
    registered = true;
  }
  return kWindowClassName;
}

void WindowClassRegistry::UnregisterWindowClass() {
  UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr));
  registered = false;
}

}  // namespace host
