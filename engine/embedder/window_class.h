// WindowClass: a window class registered by this library. Its windows are linked to the C++
// objects that handle their messages by base/win32/window_procedure.h's forwardingProcedure.
//
// Classes are process-wide and, unlike an executable's, a DLL's classes are not unregistered when
// it is unloaded; each class therefore lives in a function-local static that unregisters it when
// the library detaches.
#pragma once

#include <base/win32/window_procedure.h>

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

}  // namespace engine::win32
