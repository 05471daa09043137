// The recording application: data/app.so for the host's tests. It paints one flat colour and
// records, through EventRecord, what its entry received and what it saw of the host's window.
// Not part of any real application.
#include "event_record.h"
#include "window_class_registry.h"

#include <abi/engine_app_abi.h>
#include <runtime/event_loop.h>

#include <objbase.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

// The host's top-level window on this thread (the engine runs the application on the host's
// loop thread), found by the host's window class.
HWND hostWindow() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM result) -> BOOL {
        wchar_t name[64];
        if (GetClassNameW(window, name, 64) && std::wstring(name) == host::kWindowClassName) {
          *reinterpret_cast<HWND*>(result) = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

class RecordingApp : public engine::InputSink {
 public:
  explicit RecordingApp(engine::EventLoop& loop) : loop_(loop) {}

  // The COM apartment of the thread the application runs on, the host's UI thread.
  void recordApartment() {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    if (FAILED(CoGetApartmentType(&type, &qualifier))) {
      record_.write("apartment none");
    } else if (type == APTTYPE_STA || type == APTTYPE_MAINSTA) {
      record_.write("apartment single-threaded");
    } else {
      record_.write("apartment other " + std::to_string(static_cast<int>(type)));
    }
  }

  // The console the host left the process with (none, or one, by its window) and whether the
  // standard output and error lead to a console. A line on standard error shows where that
  // handle leads.
  void recordConsole() {
    // The console's own output device opens only for a process that has a console.
    const HANDLE device = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    const bool attached = device != INVALID_HANDLE_VALUE;
    if (attached) CloseHandle(device);
    auto onConsole = [](DWORD which) {
      DWORD mode = 0;
      return GetConsoleMode(GetStdHandle(which), &mode) ? "console" : "other";
    };
    const HWND console = GetConsoleWindow();
    record_.write(std::string("console ") +
                  (attached ? "window=" + std::to_string(reinterpret_cast<std::uintptr_t>(console)) : "none") +
                  " output=" + onConsole(STD_OUTPUT_HANDLE) + " error=" + onConsole(STD_ERROR_HANDLE));
    DWORD written = 0;
    const char probe[] = "recording app on standard error\n";
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), probe, sizeof(probe) - 1, &written, nullptr);
  }

  // The widths of the icons the host's window class carries, large and small (0: none). The
  // class is the host's, so only its own process can look at them.
  void recordClassIcons() {
    const HWND window = hostWindow();
    const auto width = [&](int which) {
      ICONINFO info{};
      const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, which));
      if (!icon || !GetIconInfo(icon, &info)) return 0L;
      BITMAP bitmap{};
      GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
      if (info.hbmColor) DeleteObject(info.hbmColor);
      if (info.hbmMask) DeleteObject(info.hbmMask);
      return bitmap.bmWidth;
    };
    record_.write("class icons " + std::to_string(width(GCLP_HICON)) + " " + std::to_string(width(GCLP_HICONSM)));
  }

  void recordArguments(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) record_.write(recording_app::argumentLine(argument));
  }

  void paint(int width, int height, double scale) {
    // Flat opaque colour 0xFF3366CC (premultiplied BGRA).
    pixels_.assign(static_cast<std::size_t>(width) * height, 0xFF3366CCu);
    const HWND window = hostWindow();
    record_.write("frame " + std::to_string(width) + " " + std::to_string(height) + " " +
                  std::to_string(static_cast<int>(scale * 1000 + 0.5)) +
                  " visible=" + (window && IsWindowVisible(window) ? "1" : "0"));
    width_ = width;
    height_ = height;
    const EngineRect all{0, 0, width, height};
    present({&all, 1});
  }

  // Presents these rectangles of the last frame, which it keeps whole.
  void present(std::span<const EngineRect> rects) {
    const EngineFrameRows rows{0, height_, width_ * 4, reinterpret_cast<const uint8_t*>(pixels_.data())};
    const EngineServices& s = loop_.services();
    s.presentFrame(s.context, width_, height_, &rows, rects.data(), static_cast<int32_t>(rects.size()));
  }

  void recordShutdown() {
    MSG quit;
    const bool quitPosted = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
    record_.write(std::string("shutdown window=") + (IsWindow(hostWindow()) ? "1" : "0") +
                  " quit=" + (quitPosted ? "1" : "0"));
  }

  void onPointer(const EnginePointerEvent&) override {}
  void onKey(const EngineKeyEvent&) override {}
  void onText(const char*) override {}
  void onFocus(bool focused) override { record_.write(focused ? "focus 1" : "focus 0"); }
  void onFontsChanged() override {
    record_.write("fonts-changed");
    loop_.frames().requestFrame();
  }

 private:
  engine::EventLoop& loop_;
  recording_app::EventRecord record_;
  std::vector<std::uint32_t> pixels_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace

extern "C" ENGINE_APP_EXPORT int32_t engine_app_entry_main(int32_t argc, const char* const* argv) {
  engine::EventLoop& loop = engine::EventLoop::current();
  auto app = std::make_shared<RecordingApp>(loop);
  app->recordApartment();
  app->recordConsole();
  app->recordClassIcons();
  app->recordArguments(std::vector<std::string>(argv, argv + argc));
  loop.setInputSink(app.get());
  loop.frames().setPainter(
      [raw = app.get()](int width, int height, double scale) { raw->paint(width, height, scale); });
  loop.frames().setRepainter([raw = app.get()](std::span<const EngineRect> rects) { raw->present(rects); });
  loop.addShutdownStep([&loop, app]() mutable {
    app->recordShutdown();
    loop.setInputSink(nullptr);
    loop.frames().setPainter(nullptr);
    loop.frames().setRepainter(nullptr);
    app.reset();
  });
  loop.frames().requestFrame();
  return 0;
}
