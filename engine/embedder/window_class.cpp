#include <embedder/window_class.h>

// The linker's symbol for the start of the image this code is in: the DLL's own HINSTANCE,
// without a lookup by address.
extern "C" IMAGE_DOS_HEADER __ImageBase;  // NOLINT(readability-identifier-naming): the linker's symbol

namespace engine::win32 {

HINSTANCE thisModule() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

WindowClass::WindowClass(const wchar_t* name, WNDPROC procedure, UINT style) : name_(name) {
  WNDCLASSEXW description{};
  description.cbSize = sizeof(description);
  description.style = style;
  description.lpfnWndProc = procedure;
  description.hInstance = thisModule();
  // No class cursor: the view sets the cursor the application asks for on WM_SETCURSOR.
  description.hCursor = nullptr;
  description.lpszClassName = name;
  // A failed registration shows up as a failed CreateWindowExW, which is reported there.
  RegisterClassExW(&description);
}

WindowClass::~WindowClass() { UnregisterClassW(name_, thisModule()); }

}  // namespace engine::win32
