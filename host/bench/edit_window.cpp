// edit_window.exe: the native caret that the agent's is measured against. A top-level window of
// the host's size holding one focused EDIT control, whose caret the system blinks. No engine.
#include <windows.h>

namespace {

HWND edit = nullptr;

LRESULT CALLBACK EditWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE:
      if (edit) MoveWindow(edit, 20, 20, LOWORD(lparam) - 40, 32, TRUE);
      return 0;
    case WM_SETFOCUS:
      if (edit) SetFocus(edit);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

int APIENTRY wWinMain(HINSTANCE instance, HINSTANCE, wchar_t*, int) {
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  WNDCLASSW windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = EditWindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"EditWindow";
  RegisterClassW(&windowClass);
  // Titled as the agent is, so that the benchmark scripts find either the same way.
  HWND window = CreateWindowExW(0, L"EditWindow", L"tarvik_agent", WS_OVERLAPPEDWINDOW, 10, 10, 1280, 720, nullptr,
                                nullptr, instance, nullptr);
  if (!window) return 1;
  edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"https://", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 20, 20, 1240,
                         32, window, nullptr, instance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  SetFocus(edit);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
