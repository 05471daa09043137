/*
 * Hosts the engine's view in a plain top-level window and drives it from the test's own thread. A
 * TestProject describes what to run, the controller made from it is handed to a HostWindow, and
 * attachContent puts the view inside. From then on window messages pass through the controller
 * before the host's own handling. The pump functions must run for any of this to progress, since
 * posted messages are dispatched only there or in the loop of showDemonstration. Captures and
 * probe reads then show the outcome.
 */
#include "test_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

namespace embedder_test {

namespace {

// The tests measure pixels in physical units, as the host does with its manifest.
class DpiAwareEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The per-monitor call fails on systems that lack that mode, and system-wide awareness is the
    // fallback.
    if (!SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) SetProcessDPIAware();
  }
};
// Registered during static initialization, so SetUp runs inside RUN_ALL_TESTS before the first
// test. GoogleTest owns and deletes the object.
[[maybe_unused]] ::testing::Environment* const kDpiAware = ::testing::AddGlobalTestEnvironment(new DpiAwareEnvironment);

constexpr wchar_t kHostClass[] = L"EmbedderTestHost";

}  // namespace

std::wstring executableDirectory() {
  wchar_t buffer[MAX_PATH * 2];
  DWORD length = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
  std::wstring path(buffer, length);
  // Cuts at the last separator and drops it: C:\t\tests.exe gives C:\t, so callers add their own
  // leading backslash.
  return path.substr(0, path.find_last_of(L"\\/"));
}

std::wstring stagedLibraryPath() { return executableDirectory() + L"\\data\\app.so"; }
std::wstring stagedAssetsPath() { return executableDirectory() + L"\\data\\assets"; }

// The condition is checked before the clock, so one that already holds succeeds even with a limit
// of zero.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    // The wait is capped at 20 ms so that a condition changed without a message, for instance by
    // another thread, is still noticed. With 7 ms left it waits at most 7.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    // Waiting for "a message or the time limit" rather than spinning.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left, 20)), QS_ALLINPUT);
    MSG message;
    // One message at a time between checks: an application that animates never leaves the
    // queue empty.
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

void pumpUntilIdle(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Starting the quiet period now means that even an empty queue is watched for the full `quiet`
  // time before the function returns.
  auto lastMessage = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < deadline) {
    MSG message;
    bool any = false;
    // The deadline is tested here too, because an application that keeps posting messages could
    // otherwise hold this inner loop forever.
    while (std::chrono::steady_clock::now() < deadline && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    const auto now = std::chrono::steady_clock::now();
    if (any) lastMessage = now;
    if (now - lastMessage >= quiet) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

TestProject::TestProject(std::wstring libraryPath, std::vector<std::string> arguments, std::string entryName)
    : assets_(L"data\\assets"),
      icu_(L"data\\icudtl.dat"),
      library_(std::move(libraryPath)),
      entry_(std::move(entryName)),
      arguments_(std::move(arguments)) {
  // The project holds bare pointers into this object's own strings, so arguments_ must not change
  // after this, and pointers_ has to be complete before its data() is taken below.
  for (const auto& argument : arguments_) pointers_.push_back(argument.c_str());
  project_.size = sizeof(UiEngineProject);
  project_.assetsPath = assets_.c_str();
  project_.icuDataPath = icu_.c_str();
  project_.applicationLibraryPath = library_.c_str();
  project_.entryPointName = entry_.c_str();
  project_.entryPointArgumentCount = static_cast<int32_t>(pointers_.size());
  project_.entryPointArguments = pointers_.empty() ? nullptr : pointers_.data();
}

HostWindow::HostWindow(int clientWidth, int clientHeight) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kHostClass;
  RegisterClassW(&windowClass);  // already registered by an earlier test: fine

  // Grows the wanted client size by the frame and caption. Left and top become negative, so the
  // outer size is the difference of the edges and not right and bottom alone.
  RECT outer{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
  window_ = CreateWindowExW(0, kHostClass, L"embedder test", WS_OVERLAPPEDWINDOW, 40, 40, outer.right - outer.left,
                            outer.bottom - outer.top, nullptr, nullptr, GetModuleHandleW(nullptr), this);
}

HostWindow::~HostWindow() {
  if (window_) DestroyWindow(window_);
}

void HostWindow::attachContent(HWND child) {
  // Remembered so that later WM_SIZE and WM_ACTIVATE messages can refit and refocus the child.
  content_ = child;
  SetParent(child, window_);
  RECT client;
  GetClientRect(window_, &client);
  MoveWindow(child, 0, 0, client.right, client.bottom, TRUE);
  SetFocus(child);
}

LRESULT CALLBACK HostWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The object passed as the last argument of CreateWindowExW arrives here and is stored with the
  // window. Messages that come earlier find no object and get the default handling.
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
  }
  auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return self ? self->handle(window, message, wparam, lparam) : DefWindowProcW(window, message, wparam, lparam);
}

// Uses the window parameter rather than window_, which is still null while CreateWindowExW sends
// its first messages.
LRESULT HostWindow::handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // A message the engine claims ends here with the engine's result, so none of the cases below run
  // for it.
  if (controller_) {
    LRESULT result = 0;
    if (UiEngineViewControllerHandleTopLevelWindowProc(controller_, window, message, wparam, lparam, &result)) {
      ++handledByEngine_;
      return result;
    }
  }
  switch (message) {
    case WM_SIZE:
      if (content_) {
        RECT client;
        GetClientRect(window, &client);
        MoveWindow(content_, 0, 0, client.right, client.bottom, TRUE);
      }
      return 0;
    case WM_ACTIVATE:
      if (content_) SetFocus(content_);
      return 0;
    // lParam points to the rectangle the system proposes for the new DPI; taking it whole keeps
    // the window's logical size.
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DESTROY:
      // controller_ is cleared before the destroy call runs, so messages that arrive during the
      // teardown no longer go to the engine.
      if (controller_) {
        // As the host does: the engine goes while the message loop still runs.
        UiEngineViewControllerDestroy(std::exchange(controller_, nullptr));
      }
      if (quitOnDestroy_) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      // The handle is dead after this message. Clearing it keeps the destructor from destroying a
      // window that was already closed.
      window_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

Capture captureClientArea(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  HDC source = GetDC(window);
  // A client rectangle starts at 0, 0, so right and bottom are its width and height.
  Capture capture = window_testing::captureFrom(source, 0, 0, client.right, client.bottom);
  ReleaseDC(window, source);
  return capture;
}

// When the library is not loaded, lacks the export or refuses the read, the caller gets a probe
// with every field but size at zero.
DemoAppProbe readProbe() {
  DemoAppProbe probe{};
  probe.size = sizeof(probe);
  // Only looks up a module that is already loaded; it neither loads the library nor adds a
  // reference to it.
  HMODULE module = GetModuleHandleW(stagedLibraryPath().c_str());
  if (!module) return probe;
  auto read =
      reinterpret_cast<DemoAppProbeFunction>(reinterpret_cast<void*>(GetProcAddress(module, DEMO_APP_PROBE_SYMBOL)));
  if (read) read(&probe);
  return probe;
}

int showDemonstration() {
  // This mode runs without RUN_ALL_TESTS, so the test environment above never sets the awareness.
  if (!SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) SetProcessDPIAware();
  // The point matches the position HostWindow uses, so the DPI is that of the monitor it opens on.
  // At 144 DPI the 640 by 360 client area becomes 960 by 540.
  const UINT dpi = UiEngineGetDpiForMonitor(MonitorFromPoint({40, 40}, MONITOR_DEFAULTTONEAREST));
  HostWindow host(MulDiv(640, static_cast<int>(dpi), 96), MulDiv(360, static_cast<int>(dpi), 96));
  TestProject project(L"data\\app.so");
  UiEngine* engine = UiEngineCreate(&project.get());
  RECT client;
  GetClientRect(host.handle(), &client);
  UiEngineViewController* controller = UiEngineViewControllerCreate(client.right, client.bottom, engine);
  if (!controller) return 1;
  host.setController(controller);
  host.setQuitOnDestroy(true);
  host.attachContent(UiEngineViewGetHwnd(UiEngineViewControllerGetView(controller)));
  HWND window = host.handle();
  // The window stays hidden until a frame exists. The callback is registered before the redraw is
  // forced, so that frame cannot be missed.
  UiEngineSetNextFrameCallback(
      engine, [](void* shown) { ShowWindow(static_cast<HWND>(shown), SW_SHOWNORMAL); }, window);
  UiEngineViewControllerForceRedraw(controller);
  MSG message;
  // Closing the window posts WM_QUIT through setQuitOnDestroy, for which GetMessageW returns 0;
  // -1, an error, ends the loop too.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

CurrentDirectoryScope::CurrentDirectoryScope(const std::wstring& directory) {
  wchar_t buffer[MAX_PATH * 2];
  DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(std::size(buffer)), buffer);
  previous_.assign(buffer, length);
  SetCurrentDirectoryW(directory.c_str());
}

CurrentDirectoryScope::~CurrentDirectoryScope() { SetCurrentDirectoryW(previous_.c_str()); }

}  // namespace embedder_test
