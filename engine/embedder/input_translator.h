// InputTranslator: the view's window messages turned into the application's input events
// (pointer, keys, text, focus), with the state that takes (buttons held, the pointer inside or
// gone, click counts, a surrogate waiting for its pair) and the cursor the pointer shows. It only
// translates, and says which messages it used: what the events mean is the toolkit's business.
#pragma once

#include <base/win32/handles.h>
#include <embedder/click_counter.h>
#include <embedder/view_client.h>

#include <windows.h>

#include <optional>

namespace engine::embedder {

class InputTranslator {
 public:
  // window is the view's own handle, empty until its creation returns and after it has gone.
  InputTranslator(ViewClient& client, const win32::UniqueWindow& window);
  InputTranslator(const InputTranslator&) = delete;
  InputTranslator& operator=(const InputTranslator&) = delete;

  // The result of a message it used; none for the others, and for those whose default handling
  // must follow (Alt+F4, the resize arrows outside the client area).
  std::optional<LRESULT> translate(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // The keyboard focus came or went (WM_SETFOCUS, WM_KILLFOCUS).
  void focusChanged(bool focused);
  // Shows the application's cursor now if the pointer is over the view.
  void refreshCursor();

 private:
  void sendPointer(EnginePointerPhase phase, int button, int clickCount, LPARAM position, double wheelLines = 0);
  void buttonDown(int button, LPARAM position);
  void buttonUp(int button, LPARAM position);
  // Tells the application once that the pointer is no longer over the view.
  void pointerLeft();
  bool clientContains(LPARAM position) const;
  void character(wchar_t unit);

  ViewClient& client_;
  const win32::UniqueWindow& window_;
  unsigned buttonsDown_ = 0;  // bit (button - 1) for each button held
  bool trackingLeave_ = false;
  bool pointerInside_ = false;
  bool leavePending_ = false;  // the pointer left during a drag; told when the buttons come up
  wchar_t pendingHighSurrogate_ = 0;
  ClickCounter clicks_;
};

}  // namespace engine::embedder
