// The window procedure of a class whose windows each belong to a C++ object. Windows only.
//
// The object is passed as CreateWindowExW's creation parameter and kept in the window's user
// data from WM_NCCREATE on, the first message that carries it, so that the messages the system
// sends during the creation itself already reach it. The link is undone at WM_NCDESTROY, the
// window's last message, so that nothing reaches an object that may be on its way out; messages
// before WM_NCCREATE, and any after the link is undone, get the default handling.
#pragma once

#include <windows.h>

#include <cstddef>
#include <type_traits>

namespace engine::win32 {

// handle is a member function of Owner that takes every message from WM_NCCREATE up to, not
// including, WM_NCDESTROY; destroyed, when given, a member function that is called at
// WM_NCDESTROY once the link is undone (the window handle is gone after it).
template <typename Owner, auto handle, auto destroyed = nullptr>
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!owner) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if constexpr (!std::is_same_v<decltype(destroyed), std::nullptr_t>) (owner->*destroyed)();
    return DefWindowProcW(window, message, wparam, lparam);
  }
  return (owner->*handle)(window, message, wparam, lparam);
}

// The same, for an owner with the engine's names: handleMessage and windowDestroyed.
template <typename Owner>
LRESULT CALLBACK forwardingProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return windowProcedure<Owner, &Owner::handleMessage, &Owner::windowDestroyed>(window, message, wparam, lparam);
}

}  // namespace engine::win32
