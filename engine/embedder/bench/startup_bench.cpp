// How long the engine takes from creation to its first frame on screen, and the working set
// then, against the floor: a bare Win32 window that paints a solid colour. With --idle, what the
// window costs afterwards while nothing happens: the frames it makes and the CPU it uses over
// that many seconds, with the keyboard focus on the top-level window (no caret blinking).
//
//   embedder_startup_bench.exe --engine | --bare | --idle SECONDS [LIBRARY]
//
// One measurement per process, so that each starts cold (no font, class or library already
// loaded); run_startup_bench.sh repeats both and reports medians and ratios. Google Benchmark
// does not fit: it repeats inside one process and is not built for MinGW here.
#include <embedder/engine_embedder.h>

#include <windows.h>
// psapi.h needs the types that windows.h declares.
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

LRESULT CALLBACK bareProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HBRUSH brush = CreateSolidBrush(RGB(0xFE, 0xF7, 0xFF));
    FillRect(dc, &ps.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

struct EngineHost {
  UiEngineViewController* controller = nullptr;
  // The engine's own share, from the start: created (library loaded, entry run) and frame
  // presented (before the window is shown and painted).
  std::chrono::steady_clock::time_point created;
  std::chrono::steady_clock::time_point presented;
};

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* host = reinterpret_cast<EngineHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (host && host->controller) {
    LRESULT result = 0;
    if (UiEngineViewControllerHandleTopLevelWindowProc(host->controller, window, message, wparam, lparam, &result)) {
      return result;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND createTopLevel(const wchar_t* className, WNDPROC procedure) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = className;
  RegisterClassW(&windowClass);
  RECT outer{0, 0, kWidth, kHeight};
  AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
  return CreateWindowExW(0, className, L"startup", WS_OVERLAPPEDWINDOW, 10, 10, outer.right - outer.left,
                         outer.bottom - outer.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Shows the window and paints it, children included, before returning.
void showAndPaint(HWND window) {
  ShowWindow(window, SW_SHOWNORMAL);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

bool runBare() {
  HWND window = createTopLevel(L"BareWindow", bareProcedure);
  if (!window) return false;
  showAndPaint(window);
  return true;
}

bool runEngine(EngineHost& host, const wchar_t* library) {
  HWND window = createTopLevel(L"EngineHost", hostProcedure);
  if (!window) return false;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&host));
  const wchar_t* assets = L"data\\assets";
  const wchar_t* icu = L"data\\icudtl.dat";
  UiEngineProject project{sizeof(UiEngineProject), assets, icu, library, "", 0, nullptr, {0, 0, 0}};
  UiEngine* engine = UiEngineCreate(&project);
  host.created = std::chrono::steady_clock::now();
  RECT client;
  GetClientRect(window, &client);
  host.controller = UiEngineViewControllerCreate(client.right, client.bottom, engine);
  if (!host.controller) return false;
  HWND view = UiEngineViewGetHwnd(UiEngineViewControllerGetView(host.controller));
  SetParent(view, window);
  MoveWindow(view, 0, 0, client.right, client.bottom, TRUE);
  SetFocus(view);
  bool drawn = false;
  UiEngineSetNextFrameCallback(
      engine, [](void* flag) { *static_cast<bool*>(flag) = true; }, &drawn);
  UiEngineViewControllerForceRedraw(host.controller);
  MSG message;
  while (!drawn && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  host.presented = std::chrono::steady_clock::now();
  showAndPaint(window);
  return drawn;
}

struct FrameCounter {
  UiEngine* engine = nullptr;
  long frames = 0;
};

void countFrame(void* data) {
  auto& counter = *static_cast<FrameCounter*>(data);
  ++counter.frames;
  UiEngineSetNextFrameCallback(counter.engine, countFrame, &counter);
}

double processCpuSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](FILETIME t) { return ((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7; };
  return seconds(kernel) + seconds(user);
}

// The message loop, for this long, with nothing sent to the window.
void idleFor(double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

int runIdle(double seconds, const wchar_t* library) {
  EngineHost host;
  if (!runEngine(host, library)) return 1;
  HWND view = UiEngineViewGetHwnd(UiEngineViewControllerGetView(host.controller));
  SetFocus(GetParent(view));
  idleFor(1.0);  // the frames that losing focus asks for
  FrameCounter counter{UiEngineViewControllerGetEngine(host.controller)};
  UiEngineSetNextFrameCallback(counter.engine, countFrame, &counter);
  const double cpuBefore = processCpuSeconds();
  idleFor(seconds);
  const double cpu = processCpuSeconds() - cpuBefore;
  std::printf("idle_s=%.0f frames=%ld cpu_ms=%.1f cpu_percent_of_one_core=%.3f\n", seconds, counter.frames, cpu * 1000,
              cpu / seconds * 100);
  std::fflush(stdout);
  UiEngineViewControllerDestroy(host.controller);
  return 0;
}

std::wstring widened(const char* text) {
  std::wstring wide;
  for (const char* c = text; *c; ++c) wide += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  return wide;
}

}  // namespace

int main(int argc, char** argv) {
  const bool engine = argc > 1 && std::strcmp(argv[1], "--engine") == 0;
  const bool bare = argc > 1 && std::strcmp(argv[1], "--bare") == 0;
  const bool idle = argc > 2 && std::strcmp(argv[1], "--idle") == 0;
  if (!engine && !bare && !idle) {
    std::fprintf(stderr, "usage: embedder_startup_bench --engine | --bare | --idle SECONDS [LIBRARY]\n");
    return 2;
  }
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  if (idle) return runIdle(std::atof(argv[2]), argc > 3 ? widened(argv[3]).c_str() : L"data\\app.so");

  EngineHost host;
  const auto start = std::chrono::steady_clock::now();
  const bool ok = engine ? runEngine(host, L"data\\app.so") : runBare();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  if (!ok) return 1;

  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof(memory);
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
  auto micros = [](auto duration) {
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(duration).count());
  };
  std::printf("first_frame_us=%lld working_set_kb=%llu", micros(elapsed),
              static_cast<unsigned long long>(memory.WorkingSetSize / 1024));
  if (engine)
    std::printf(" created_us=%lld presented_us=%lld", micros(host.created - start), micros(host.presented - start));
  std::printf("\n");
  std::fflush(stdout);
  UiEngineViewControllerDestroy(host.controller);
  return 0;
}
