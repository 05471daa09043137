// Win32Window: the host's top-level window, an object around one overlapped OS window.
//
// It registers the host's window class, creates the window hidden at a size given in 96-DPI
// units and scaled for the monitor it opens on (kept within that monitor's work area, and no
// smaller than kMinimumWindowSize scaled: window_placement.h), routes the window's messages to the object,
// keeps one child window (the content) filling the client area and focused, follows DPI changes
// and the user's app theme for the title bar, and ends the thread's message loop when the window
// is destroyed, if asked to. Derived classes extend HandleMessage and hand what they leave to it.
//
// The object must outlive its OS window (the window's user data points to it), so destroying
// the object destroys a window that is still there.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace host {

// A position and a size in 96-DPI units (logical pixels).
struct WindowOrigin {
  int32_t x = 0;
  int32_t y = 0;
};

struct WindowExtent {
  int32_t width = 0;
  int32_t height = 0;
};

class Win32Window {
 public:
  Win32Window();
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the OS window, hidden, after closing one this object had before. True when the
  // window exists and AfterOpen succeeded.
  bool Open(const std::wstring& title, WindowOrigin origin, WindowExtent size);
  void ShowNormal();
  // Shows the window as the command says (SW_SHOWMAXIMIZED, SW_SHOWMINNOACTIVE...).
  void Show(int showCommand);
  // Makes child the content: reparented here, fitted to the client area, and given the keyboard
  // focus whenever the window is activated. The object does not own it.
  void AttachContent(HWND child);
  void SetQuitOnDestroy(bool flag) { quitOnDestroy = flag; }
  RECT ClientArea() const;
  // Runs BeforeClose, destroys the OS window if there is one, and unregisters the window class
  // when no window object is alive.
  void Close();

  HWND GetHandle() const { return handle; }
  // Window objects alive in the process.
  static int32_t LiveWindowCount() { return liveWindowCount; }

 protected:
  virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  virtual bool AfterOpen() { return true; }
  virtual void BeforeClose() {}

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // What WindowProcedure hands a linked window's messages to: the window's own steps at
  // WM_NCCREATE, HandleMessage after it.
  LRESULT RouteMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void FitContentToClientArea();

  // Only touched on the thread that runs the message loop, like every window of the class.
  static inline int32_t liveWindowCount = 0;

  bool quitOnDestroy = false;
  HWND handle = nullptr;
  HWND content = nullptr;
};

}  // namespace host
