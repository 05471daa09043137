#include "win32_window.h"

#include <base/win32/window_procedure.h>
#include <embedder/engine_embedder.h>
#include "non_client_scaling.h"
#include "title_bar_theme.h"
#include "window_class_registry.h"
#include "window_placement.h"

namespace host {

namespace {

// Each value on its own, truncated toward zero: at 120 DPI an origin of 10 becomes 12, not 13.
int32_t Scale(int32_t value, double scaleFactor) {
  return static_cast<int32_t>(static_cast<double>(value) * scaleFactor);
}

}  // namespace

Win32Window::Win32Window() { ++liveWindowCount; }

Win32Window::~Win32Window() {
  --liveWindowCount;
  // The derived class's teardown has run; from here on only the base's BeforeClose is seen.
  Close();
}

bool Win32Window::Open(const std::wstring& title, WindowOrigin origin, WindowExtent size) {
  Close();
  const wchar_t* windowClass = WindowClassRegistry::GetInstance().GetWindowClass(WindowProcedure);

  // The monitor under the unscaled origin decides the scale, even when the scaled window
  // reaches onto another monitor.
  const HMONITOR monitor = MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
  const double scaleFactor = UiEngineGetDpiForMonitor(monitor) / 96.0;
  const int32_t left = Scale(origin.x, scaleFactor);
  const int32_t top = Scale(origin.y, scaleFactor);
  const RECT scaled{left, top, left + Scale(size.width, scaleFactor), top + Scale(size.height, scaleFactor)};
  // Exactly the scaled rectangle where it fits the screen it opens on; within that screen where
  // it does not, so that its frame and close button can be reached.
  const RECT placed = FitToWorkArea(scaled, WorkAreaFor(scaled));

  const HWND window = CreateWindowExW(0, windowClass, title.c_str(), WS_OVERLAPPEDWINDOW, placed.left, placed.top,
                                      placed.right - placed.left, placed.bottom - placed.top, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), this);
  if (!window) return false;
  ApplyTitleBarTheme(window);
  return AfterOpen();
}

void Win32Window::ShowNormal() { ShowWindow(handle, SW_SHOWNORMAL); }
void Win32Window::Show(int showCommand) { ShowWindow(handle, showCommand); }

void Win32Window::AttachContent(HWND child) {
  content = child;
  SetParent(content, handle);
  FitContentToClientArea();
  // The keyboard focus follows activation (WM_ACTIVATE). A window still hidden is not active:
  // focusing into it would only delay its first frame, and mean nothing until it is shown.
  if (GetActiveWindow() == handle) SetFocus(content);
}

RECT Win32Window::ClientArea() const {
  RECT area{};
  GetClientRect(handle, &area);
  return area;
}

void Win32Window::Close() {
  BeforeClose();
  if (handle) {
    // WM_DESTROY clears the handle and runs Close once more while this call is under way; that
    // inner run finds no window left to destroy.
    DestroyWindow(handle);
    handle = nullptr;
  }
  if (liveWindowCount == 0) WindowClassRegistry::GetInstance().UnregisterWindowClass();
}

void Win32Window::FitContentToClientArea() {
  const RECT area = ClientArea();
  MoveWindow(content, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DESTROY:
      handle = nullptr;
      Close();
      if (quitOnDestroy) PostQuitMessage(0);
      return 0;
    case WM_DPICHANGED: {
      // The system's suggestion, kept within the screen the window now lies on.
      const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
      const RECT placed = FitToWorkArea(suggested, WorkAreaFor(suggested));
      SetWindowPos(window, nullptr, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_GETMINMAXINFO: {
      // Scaled for the monitor the window is on, as everything else in it is.
      const SIZE minimum =
          MinimumWindowSize(UiEngineGetDpiForMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)));
      reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = POINT{minimum.cx, minimum.cy};
      return 0;
    }
    case WM_SIZE:
      if (content) FitContentToClientArea();
      return 0;
    case WM_ACTIVATE:
      // Deactivation too: the focus is wherever the system puts it next, and the content is
      // where it comes back to.
      if (content) SetFocus(content);
      return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
      ApplyTitleBarTheme(window);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// The base layer's procedure links the object, which arrives as the creation parameter, at
// WM_NCCREATE, before CreateWindowExW returns, so the messages of the creation itself reach
// HandleMessage; it unlinks the object at WM_NCDESTROY, the window's last message, which the
// object's HandleMessage would only have handed to the default handling.
LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return engine::win32::windowProcedure<Win32Window, &Win32Window::RouteMessage>(window, message, wparam, lparam);
}

LRESULT Win32Window::RouteMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    EnableNonClientScaling(window);
    handle = window;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  return HandleMessage(window, message, wparam, lparam);
}

}  // namespace host
