#include <embedder/input_translator.h>

#include <base/utf8.h>

#include <windowsx.h>

#include <cstdint>

namespace engine::embedder {

namespace {

std::uint32_t currentModifiers() {
  std::uint32_t modifiers = 0;
  if (GetKeyState(VK_SHIFT) & 0x8000) modifiers |= ENGINE_MOD_SHIFT;
  if (GetKeyState(VK_CONTROL) & 0x8000) modifiers |= ENGINE_MOD_CONTROL;
  if (GetKeyState(VK_MENU) & 0x8000) modifiers |= ENGINE_MOD_ALT;
  return modifiers;
}

HCURSOR systemCursor(EngineCursor cursor) {
  switch (cursor) {
    case ENGINE_CURSOR_HAND:
      return LoadCursorW(nullptr, IDC_HAND);
    case ENGINE_CURSOR_IBEAM:
      return LoadCursorW(nullptr, IDC_IBEAM);
    case ENGINE_CURSOR_ARROW:
    default:
      return LoadCursorW(nullptr, IDC_ARROW);
  }
}

double wheelScrollLines() {
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // WHEEL_PAGESCROLL asks for a page per notch; the toolkit scrolls by lines, so take the default.
  if (lines == WHEEL_PAGESCROLL) lines = 3;
  return lines;
}

// Mouse messages that the system made from a finger or a pen carry a signature in their extra
// information; the bit 0x80 tells touch from pen.
EnginePointerKind pointerKindOfMessage() {
  const auto extra = static_cast<std::uint32_t>(GetMessageExtraInfo());
  constexpr std::uint32_t kSignatureMask = 0xFFFFFF00, kPenOrTouch = 0xFF515700, kTouch = 0x80;
  if ((extra & kSignatureMask) != kPenOrTouch) return ENGINE_POINTER_KIND_MOUSE;
  return (extra & kTouch) ? ENGINE_POINTER_KIND_TOUCH : ENGINE_POINTER_KIND_PEN;
}

bool isHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

InputTranslator::InputTranslator(ViewClient& client, const win32::UniqueWindow& window)
    : client_(client), window_(window) {}

void InputTranslator::refreshCursor() {
  if (window_ && (pointerInside_ || GetCapture() == window_.get())) SetCursor(systemCursor(client_.cursor()));
}

void InputTranslator::focusChanged(bool focused) {
  if (!focused) {
    pendingHighSurrogate_ = 0;
    clicks_.reset();
  }
  client_.focus(focused);
}

void InputTranslator::sendPointer(EnginePointerPhase phase, int button, int clickCount, LPARAM position,
                                  double wheelLines) {
  EnginePointerEvent event{};
  event.phase = phase;
  event.button = button;
  event.clickCount = clickCount;
  event.modifiers = currentModifiers();
  event.x = GET_X_LPARAM(position);
  event.y = GET_Y_LPARAM(position);
  event.wheelDeltaY = wheelLines;
  event.kind = pointerKindOfMessage();
  client_.pointer(event);
}

void InputTranslator::buttonDown(int button, LPARAM position) {
  // Counted here for every press, the system's double clicks included: it names no third.
  const int clickCount =
      clicks_.press(button, static_cast<DWORD>(GetMessageTime()), POINT{GET_X_LPARAM(position), GET_Y_LPARAM(position)},
                    ClickCounter::systemLimits());
  // A click in a child window does not move the keyboard focus by itself.
  if (GetFocus() != window_.get()) SetFocus(window_.get());
  // Captured while any button is held, so a drag that leaves the view still ends here.
  if (buttonsDown_ == 0) SetCapture(window_.get());
  buttonsDown_ |= 1u << (button - 1);
  sendPointer(ENGINE_POINTER_DOWN, button, clickCount, position);
}

void InputTranslator::buttonUp(int button, LPARAM position) {
  buttonsDown_ &= ~(1u << (button - 1));
  sendPointer(ENGINE_POINTER_UP, button, 0, position);
  if (buttonsDown_ != 0) return;
  // ReleaseCapture sends WM_CAPTURECHANGED, which must find no buttons held any more.
  if (GetCapture() == window_.get()) ReleaseCapture();
  if (leavePending_ || !clientContains(position)) {
    // The drag ended outside: the pointer has left, whether or not the system said so yet. The
    // tracking is cancelled so that a late WM_MOUSELEAVE cannot repeat it after a re-entry.
    TRACKMOUSEEVENT cancel{sizeof(cancel), TME_CANCEL | TME_LEAVE, window_.get(), 0};
    TrackMouseEvent(&cancel);
    trackingLeave_ = false;
    pointerLeft();
  }
}

bool InputTranslator::clientContains(LPARAM position) const {
  RECT rect{};
  if (!window_ || !GetClientRect(window_.get(), &rect)) return false;
  const SIZE client{rect.right - rect.left, rect.bottom - rect.top};
  const int x = GET_X_LPARAM(position), y = GET_Y_LPARAM(position);
  return x >= 0 && y >= 0 && x < client.cx && y < client.cy;
}

void InputTranslator::pointerLeft() {
  leavePending_ = false;
  if (!pointerInside_) return;
  pointerInside_ = false;
  sendPointer(ENGINE_POINTER_LEAVE, 0, 0, 0);
}

void InputTranslator::character(wchar_t unit) {
  // Characters outside the basic plane come as two WM_CHAR messages, one per surrogate.
  if (isHighSurrogate(unit)) {
    pendingHighSurrogate_ = unit;
    return;
  }
  char32_t codePoint = unit;
  if (isLowSurrogate(unit)) {
    if (!pendingHighSurrogate_) return;
    codePoint = 0x10000 + ((static_cast<char32_t>(pendingHighSurrogate_) - 0xD800) << 10) + (unit - 0xDC00);
  }
  pendingHighSurrogate_ = 0;
  // Control characters (Enter, Tab, Backspace, Escape, Ctrl+letter) reach the toolkit as keys.
  if (codePoint < 0x20 || codePoint == 0x7F) return;
  client_.text(base::encodeUtf8(codePoint).c_str());
}

std::optional<LRESULT> InputTranslator::translate(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_MOUSEMOVE:
      // While captured, moves keep coming from outside the view; only those over it count as
      // the pointer being here.
      if (clientContains(lparam)) {
        leavePending_ = false;
        if (!trackingLeave_) {
          // WM_MOUSELEAVE comes once per TrackMouseEvent call, so it is asked for again after
          // each leave.
          TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
          trackingLeave_ = TrackMouseEvent(&track) != 0;
        }
        if (!pointerInside_) {
          pointerInside_ = true;
          refreshCursor();
        }
      }
      sendPointer(ENGINE_POINTER_MOVE, 0, 0, lparam);
      return 0;
    case WM_MOUSELEAVE:
      trackingLeave_ = false;
      // During a drag the view keeps the pointer; the leave is told when the buttons come up.
      if (buttonsDown_ == 0) {
        pointerLeft();
      } else {
        leavePending_ = true;
      }
      return 0;
    case WM_LBUTTONDOWN:
      buttonDown(1, lparam);
      return 0;
    case WM_RBUTTONDOWN:
      buttonDown(2, lparam);
      return 0;
    case WM_MBUTTONDOWN:
      buttonDown(3, lparam);
      return 0;
    case WM_LBUTTONDBLCLK:  // stands for the second button down of a double click
      buttonDown(1, lparam);
      return 0;
    case WM_RBUTTONDBLCLK:
      buttonDown(2, lparam);
      return 0;
    case WM_MBUTTONDBLCLK:
      buttonDown(3, lparam);
      return 0;
    case WM_LBUTTONUP:
      buttonUp(1, lparam);
      return 0;
    case WM_RBUTTONUP:
      buttonUp(2, lparam);
      return 0;
    case WM_MBUTTONUP:
      buttonUp(3, lparam);
      return 0;
    case WM_CAPTURECHANGED:
      // Capture taken away mid-drag (a menu, another window): the buttons' ups will not come.
      if (buttonsDown_ != 0 && reinterpret_cast<HWND>(lparam) != window) {
        buttonsDown_ = 0;
        if (leavePending_) pointerLeft();
      }
      return 0;
    case WM_MOUSEWHEEL: {
      // The wheel's position is in screen coordinates, unlike every other mouse message.
      POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      ScreenToClient(window, &point);
      // A notch towards the user is a negative delta and scrolls the content down.
      const double lines = -static_cast<double>(GET_WHEEL_DELTA_WPARAM(wparam)) / WHEEL_DELTA * wheelScrollLines();
      sendPointer(ENGINE_POINTER_WHEEL, 0, 0, MAKELPARAM(point.x, point.y), lines);
      return 0;
    }
    case WM_SETCURSOR:
      // Only over the client area: the default handling keeps the resize arrows elsewhere.
      if (LOWORD(lparam) == HTCLIENT && reinterpret_cast<HWND>(wparam) == window) {
        SetCursor(systemCursor(client_.cursor()));
        return TRUE;
      }
      return std::nullopt;

    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      // VK_PACKET carries text injected as Unicode (input methods, SendInput); only the WM_CHAR
      // that TranslateMessage makes of it means anything to the toolkit.
      if (wparam == VK_PACKET) return 0;
      const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
      // Bit 30 is the key's state before this message: down already means the keyboard repeats
      // a key held, which a button must not take for another press.
      const bool repeat = down && (lparam & (1 << 30)) != 0;
      EngineKeyEvent event{static_cast<int32_t>(wparam), repeat ? ENGINE_KEY_REPEAT : (down ? 1 : 0),
                           currentModifiers()};
      client_.key(event);
      // Shift+F10 opens the toolkit's context menu; the default handling would put the window
      // in menu mode instead, taking the keys that follow.
      if (wparam == VK_F10 && (event.modifiers & ENGINE_MOD_SHIFT) != 0) return 0;
      // Alt+F4 and Alt+Space are the system's: its default handling turns them into commands.
      if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) return std::nullopt;
      return 0;
    }
    case WM_CHAR:
      character(static_cast<wchar_t>(wparam));
      return 0;
    case WM_UNICHAR:
      // Answering TRUE to UNICODE_NOCHAR tells the sender that whole code points are welcome.
      if (wparam == UNICODE_NOCHAR) return TRUE;
      if (wparam >= 0x20 && wparam != 0x7F && wparam <= 0x10FFFF) {
        client_.text(base::encodeUtf8(static_cast<char32_t>(wparam)).c_str());
      }
      return 0;
    case WM_DEADCHAR:  // the accent alone; the composed character follows as WM_CHAR
      return 0;
    case WM_GETDLGCODE:  // inside a dialog, Tab, Enter and arrows are still the toolkit's
      return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;

    default:
      return std::nullopt;
  }
}

}  // namespace engine::embedder
