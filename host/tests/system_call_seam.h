// What the host's window code asks of the system, seen from the test program: the link wraps
// three imports of this program (see host/CMakeLists.txt, --wrap) so that the calls of the
// host's own code, unchanged, pass through here first.
//
//   DefWindowProcW         recorded (window and message), then the system's
//   RegGetValueW           "AppsUseLightTheme" answered as the test says; anything else, the
//                          system's
//   DwmSetWindowAttribute  recorded (window, attribute and 32-bit value), then the system's
//
// One process-wide record: a wrapped import has no context to carry one in.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

namespace host_test::system_calls {

struct DefaultHandling {
  HWND window;
  UINT message;
};

struct WindowAttribute {
  HWND window;
  DWORD attribute;
  DWORD value;
};

struct Record {
  std::vector<DefaultHandling> defaultHandling;
  std::vector<WindowAttribute> windowAttributes;
  // What the registry holds for "AppsUseLightTheme": a number, or nothing at all.
  std::optional<DWORD> appsUseLightTheme;
};

Record& record();

// How often the system's default handling saw this message for this window.
int defaultHandlingCount(HWND window, UINT message);

}  // namespace host_test::system_calls
