// bare_window.exe: the floor that the host's start-up is measured against. A top-level window
// of the host's size that paints one solid colour, shown once painted, closed like any window.
// No engine, no resources beyond the system's.
//
// bare_window.exe --paint-input: the control for the soak script (soak_memory.sh). It also
// answers input as the engine's view does through the system: it keeps a frame of its client
// area, and each pointer move or key changes a block of it, which it asks to be painted and
// blits from the frame with SetDIBitsToDevice; it asks for the pointer's leave and sets the
// cursor on each move. Whatever memory this grows by per action is the system's, not the
// engine's.
//
// bare_window.exe --paint-input --caret: also makes the system calls that the engine's view makes
// when the focus goes into a text field and out of it, on every other key: the system caret made
// for the field's caret and placed (never shown), the input method's composition and candidate
// windows placed at it, then the caret destroyed.
#include <windows.h>
// After windows.h, whose types it uses.
#include <imm.h>

#include <cstdint>
#include <cwchar>
#include <vector>

namespace {

bool paintInput = false;
bool caret = false;
bool caretMade = false;
std::vector<std::uint32_t> frame;
int frameWidth = 0, frameHeight = 0;
std::uint32_t shade = 0xFFF7FAFE;

void resizeFrame(int width, int height) {
  frameWidth = width;
  frameHeight = height;
  frame.assign(static_cast<std::size_t>(width) * height, 0xFFF7FAFE);
}

// A block where the input happened, in a colour that changes each time.
void changeBlock(HWND window, int x, int y) {
  constexpr int kSize = 40;
  RECT block{x - kSize / 2, y - kSize / 2, x + kSize / 2, y + kSize / 2};
  RECT client{0, 0, frameWidth, frameHeight};
  IntersectRect(&block, &block, &client);
  shade = shade == 0xFFF7FAFE ? 0xFFDDE3EA : 0xFFF7FAFE;
  for (LONG row = block.top; row < block.bottom; ++row) {
    for (LONG column = block.left; column < block.right; ++column) frame[row * frameWidth + column] = shade;
  }
  InvalidateRect(window, &block, FALSE);
}

void paintFromFrame(HDC dc, const RECT& area) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = frameWidth;
  info.bmiHeader.biHeight = -(area.bottom - area.top);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, area.left, 0, 0,
                    area.bottom - area.top, frame.data() + area.top * frameWidth, &info, DIB_RGB_COLORS);
}

// As the view does for a caret at (x, y), 2 by 20 pixels: made again, placed, the input method told.
void placeCaret(HWND window, int x, int y) {
  if (caretMade) DestroyCaret();
  caretMade = CreateCaret(window, nullptr, 2, 20) != 0;
  if (caretMade) SetCaretPos(x, y);
  if (HIMC context = ImmGetContext(window)) {
    COMPOSITIONFORM composition{};
    composition.dwStyle = CFS_POINT;
    composition.ptCurrentPos = {x, y};
    ImmSetCompositionWindow(context, &composition);
    CANDIDATEFORM candidates{};
    candidates.dwStyle = CFS_EXCLUDE;
    candidates.ptCurrentPos = {x, y + 20};
    candidates.rcArea = RECT{x, y, x + 2, y + 20};
    ImmSetCandidateWindow(context, &candidates);
    ImmReleaseContext(window, context);
  }
}

void takeCaretAway() {
  if (caretMade) DestroyCaret();
  caretMade = false;
}

LRESULT CALLBACK BareProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT area = paint.rcPaint;
      if (paintInput && area.right <= frameWidth && area.bottom <= frameHeight && area.left < area.right &&
          area.top < area.bottom) {
        paintFromFrame(dc, area);
      } else {
        HBRUSH brush = CreateSolidBrush(RGB(0xF7, 0xFA, 0xFE));
        FillRect(dc, &paint.rcPaint, brush);
        DeleteObject(brush);
      }
      EndPaint(window, &paint);
      return 0;
    }
    case WM_SIZE:
      if (!paintInput) break;
      if (LOWORD(lparam) > 0 && HIWORD(lparam) > 0) resizeFrame(LOWORD(lparam), HIWORD(lparam));
      return 0;
    case WM_MOUSEMOVE: {
      if (!paintInput) break;
      TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
      TrackMouseEvent(&track);
      SetCursor(LoadCursorW(nullptr, IDC_ARROW));
      changeBlock(window, static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)));
      return 0;
    }
    case WM_KEYDOWN:
      if (!paintInput) break;
      changeBlock(window, 100, 100);
      if (caret) {
        static bool inField = false;
        inField = !inField;
        if (inField) {
          placeCaret(window, 200 + static_cast<int>(GetTickCount() % 7), 276);
        } else {
          takeCaretAway();
        }
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int APIENTRY wWinMain(HINSTANCE instance, HINSTANCE, wchar_t* commandLine, int) {
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  paintInput = commandLine && std::wcsstr(commandLine, L"--paint-input") != nullptr;
  caret = commandLine && std::wcsstr(commandLine, L"--caret") != nullptr;
  WNDCLASSW windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = BareProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = L"BareWindow";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, L"BareWindow", L"tarvik_agent", WS_OVERLAPPEDWINDOW, 10, 10, 1280, 720, nullptr,
                                nullptr, instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
