// demo_window.exe: the packaged program's way to show the demonstration application in a real
// window until the host program exists. It does what the host will do, in the fewest lines:
// a hidden top-level window, the engine and its view at the client size, every window message
// offered to the engine first, the window shown with the first frame, the loop until closed.
#include "engine_embedder.h"

#include <windows.h>

#include <utility>

namespace {

constexpr wchar_t kClassName[] = L"TarvikDemoWindow";

struct Window {
  HWND handle = nullptr;
  HWND content = nullptr;
  UiEngineViewController* controller = nullptr;
};

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcW(window, message, wparam, lparam);
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  if (self->controller) {
    LRESULT result = 0;
    if (UiEngineViewControllerHandleTopLevelWindowProc(self->controller, window, message, wparam, lparam, &result)) {
      return result;
    }
  }
  switch (message) {
    case WM_SIZE:
      if (self->content) {
        RECT client;
        GetClientRect(window, &client);
        MoveWindow(self->content, 0, 0, client.right, client.bottom, TRUE);
      }
      return 0;
    case WM_ACTIVATE:
      if (self->content) SetFocus(self->content);
      return 0;
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_FONTCHANGE:
      if (self->controller) UiEngineReloadSystemFonts(UiEngineViewControllerGetEngine(self->controller));
      break;
    case WM_DESTROY:
      // The engine goes while the loop still runs, before the quit message ends it.
      if (self->controller) UiEngineViewControllerDestroy(std::exchange(self->controller, nullptr));
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // Pixels, not a stretched bitmap, on every monitor (the host declares this in its manifest).
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  if (AttachConsole(ATTACH_PARENT_PROCESS)) UiEngineResyncOutputStreams();
  WNDCLASSW windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kClassName;
  RegisterClassW(&windowClass);

  const POINT origin{10, 10};
  const UINT dpi = UiEngineGetDpiForMonitor(MonitorFromPoint(origin, MONITOR_DEFAULTTONEAREST));
  Window self;
  self.handle = CreateWindowExW(0, kClassName, L"tarvik_agent", WS_OVERLAPPEDWINDOW, MulDiv(10, dpi, 96),
                                MulDiv(10, dpi, 96), MulDiv(1280, dpi, 96), MulDiv(720, dpi, 96), nullptr, nullptr,
                                instance, &self);
  if (!self.handle) return 1;

  UiEngineProject project{};
  project.size = sizeof(project);
  project.assetsPath = L"data\\assets";
  project.icuDataPath = L"data\\icudtl.dat";
  project.applicationLibraryPath = L"data\\app.so";
  project.entryPointName = "";
  RECT client;
  GetClientRect(self.handle, &client);
  self.controller = UiEngineViewControllerCreate(client.right, client.bottom, UiEngineCreate(&project));
  if (!self.controller) {
    DestroyWindow(self.handle);
    return 1;
  }
  self.content = UiEngineViewGetHwnd(UiEngineViewControllerGetView(self.controller));
  SetParent(self.content, self.handle);
  MoveWindow(self.content, 0, 0, client.right, client.bottom, TRUE);
  SetFocus(self.content);
  UiEngineSetNextFrameCallback(
      UiEngineViewControllerGetEngine(self.controller),
      [](void* window) { ShowWindow(static_cast<HWND>(window), SW_SHOWNORMAL); }, self.handle);
  UiEngineViewControllerForceRedraw(self.controller);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  UnregisterClassW(kClassName, instance);
  return 0;
}
