// WindowClassRegistry: whether the host's window class is registered.
//
// Window classes are process-wide, so the flag is too: one registry, made on first use and
// never freed, used only from the thread that runs the message loop (no lock).
#pragma once

#include <windows.h>

namespace host {

// The host's window class name; the class is registered by its first user.
inline constexpr wchar_t kWindowClassName[] = L"TarvikAgentWindow";

class WindowClassRegistry {
 public:
  static WindowClassRegistry& GetInstance();

  // Registers the class on first use (the result is not examined: a failed registration shows
  // as a failed window creation) and returns its name.
  const wchar_t* GetWindowClass(WNDPROC procedure);
  void UnregisterWindowClass();
  bool IsRegistered() const { return registered; }

 private:
  WindowClassRegistry() = default;

  bool registered = false;
};

}  // namespace host
