// WindowClass: a window class registered by this library, and the link between a window and
// the C++ object that handles its messages.
//
// Classes are process-wide and, unlike an executable's, a DLL's classes are not unregistered when
// it is unloaded; each class therefore lives in a function-local static that unregisters it when
// the library detaches. The object is passed through the creation parameter and kept in the
// window's user data from WM_NCCREATE on, so messages sent during creation already reach it.
#pragma once

#include <windows.h>

namespace engine::win32 {

// The module this code is linked into: the DLL, not the host's executable.
HINSTANCE thisModule();

class WindowClass {
 public:
  WindowClass(const wchar_t* name, WNDPROC procedure, UINT style);
  WindowClass(const WindowClass&) = delete;
  WindowClass& operator=(const WindowClass&) = delete;
  ~WindowClass();

  const wchar_t* name() const { return name_; }

 private:
  const wchar_t* name_;
};

// A window procedure that forwards every message to Owner::handleMessage once the owner is
// linked; messages before WM_NCCREATE get the default handling.
template <typename Owner>
LRESULT CALLBACK forwardingProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!owner) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    // The last message the window gets: unlink first so that nothing reaches an owner that may
    // be on its way out.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    owner->windowDestroyed();
    return DefWindowProcW(window, message, wparam, lparam);
  }
  return owner->handleMessage(window, message, wparam, lparam);
}

}  // namespace engine::win32
