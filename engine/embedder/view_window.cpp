#include <embedder/view_window.h>

#include <base/utf8.h>
#include <embedder/accessibility/uia_declarations.h>

#include <embedder/embedder_error.h>
#include <embedder/window_class.h>

#include <imm.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace engine::embedder {

namespace {

const win32::WindowClass& viewWindowClass() {
  // CS_DBLCLKS: without it the second click of a double click arrives as a plain button down.
  static const win32::WindowClass windowClass(L"TarvikEngineView", win32::forwardingProcedure<ViewWindow>, CS_DBLCLKS);
  return windowClass;
}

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

ViewWindow::ViewWindow(ViewClient& client, HWND initialParent, int width, int height) : client_(client) {
  // WS_CLIPSIBLINGS/CLIPCHILDREN: the host may place other children beside the view.
  window_.reset(CreateWindowExW(0, viewWindowClass().name(), L"",
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, width, height,
                                initialParent, nullptr, win32::thisModule(), this));
  if (!window_) throw EmbedderError("cannot create the view window");
  parent_ = GetParent(window_.get());
  dpi_ = GetDpiForWindow(window_.get());
  if (dpi_ == 0) dpi_ = 96;
}

ViewWindow::~ViewWindow() { window_.reset(); }

SIZE ViewWindow::size() const {
  RECT client{};
  if (!window_ || !GetClientRect(window_.get(), &client)) return {0, 0};
  return {client.right - client.left, client.bottom - client.top};
}

void ViewWindow::setDpi(UINT dpi) {
  if (dpi == 0 || dpi == dpi_) return;
  dpi_ = dpi;
  client_.viewChanged();
}

void ViewWindow::refreshDpiIfReparented() {
  HWND parent = GetParent(window_.get());
  if (parent == parent_) return;
  // Moved into the host's window, possibly on a monitor with another DPI than the one the
  // view was created on.
  parent_ = parent;
  if (UINT dpi = GetDpiForWindow(window_.get())) setDpi(dpi);
}

void ViewWindow::present(const EngineFrame& frame, std::span<const EngineRect> damage) {
  if (frame.width <= 0 || frame.height <= 0 || !frame.pixels || frame.strideBytes < frame.width * 4) return;
  ++framesPresented_;
  const bool whole = damage.empty() || frame.width != frameWidth_ || frame.height != frameHeight_ || !shown_;
  frameWidth_ = frame.width;
  frameHeight_ = frame.height;
  // The damaged rectangles, clamped to the frame.
  const auto forEachChanged = [&](auto&& use) {
    for (const EngineRect& r : damage) {
      const LONG x0 = std::clamp(r.x, 0, frame.width), y0 = std::clamp(r.y, 0, frame.height);
      const LONG x1 = std::clamp(r.x + std::max(r.width, 0), static_cast<int>(x0), frame.width);
      const LONG y1 = std::clamp(r.y + std::max(r.height, 0), static_cast<int>(y0), frame.height);
      if (x0 < x1 && y0 < y1) use(RECT{x0, y0, x1, y1});
    }
  };
  if (frame.strideBytes % 4 == 0) {
    std::vector<std::uint8_t>().swap(copy_);
    shown_ = frame.pixels;
    shownStrideBytes_ = frame.strideBytes;
  } else if (copy_.empty() || whole) {
    // A DIB's rows are whole pixels apart: a frame with another stride is drawn from a copy,
    // which begins whole.
    copy_.resize(static_cast<std::size_t>(frame.width) * 4 * frame.height);
    keepRows(frame, RECT{0, 0, frame.width, frame.height});
  } else {
    forEachChanged([&](const RECT& r) { keepRows(frame, r); });
  }
  if (!window_) return;
  // Painted on WM_PAINT: one blit however many frames came since the last one.
  if (whole) {
    InvalidateRect(window_.get(), nullptr, FALSE);
  } else {
    forEachChanged([&](const RECT& r) { InvalidateRect(window_.get(), &r, FALSE); });
  }
}

void ViewWindow::endFrameLoan() {
  if (!shown_ || !copy_.empty()) return;
  const EngineFrame lent{frameWidth_, frameHeight_, shownStrideBytes_, shown_};
  copy_.resize(static_cast<std::size_t>(frameWidth_) * 4 * frameHeight_);
  keepRows(lent, RECT{0, 0, frameWidth_, frameHeight_});
}

void ViewWindow::keepRows(const EngineFrame& frame, const RECT& area) {
  const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 4;
  for (LONG y = area.top; y < area.bottom; ++y) {
    std::memcpy(
        copy_.data() + y * rowBytes + static_cast<std::size_t>(area.left) * 4,
        frame.pixels + static_cast<std::size_t>(y) * frame.strideBytes + static_cast<std::size_t>(area.left) * 4,
        static_cast<std::size_t>(area.right - area.left) * 4);
  }
  shown_ = copy_.data();
  shownStrideBytes_ = static_cast<int>(rowBytes);
}

void ViewWindow::paint(HDC dc, const RECT& area) {
  const SIZE client = size();
  const LONG left = std::max<LONG>(area.left, 0), top = std::max<LONG>(area.top, 0);
  const LONG right = std::min<LONG>(area.right, frameWidth_), bottom = std::min<LONG>(area.bottom, frameHeight_);
  if (shown_ && left < right && top < bottom) {
    // The rows of the area as a DIB of their own: top-down, and read from its first row, which
    // means the same whichever way the system counts source rows. The DIB is as wide as a row's
    // stride, of which the frame is the left part.
    const LONG rows = bottom - top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = shownStrideBytes_ / 4;
    info.bmiHeader.biHeight = -rows;  // negative: rows are top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const std::uint8_t* first = shown_ + static_cast<std::size_t>(top) * shownStrideBytes_;
    // The alpha byte is ignored here, and the frames are opaque where the view shows them.
    SetDIBitsToDevice(dc, left, top, static_cast<DWORD>(right - left), static_cast<DWORD>(rows), left, 0, 0,
                      static_cast<UINT>(rows), first, &info, DIB_RGB_COLORS);
  }
  // While a resize waits for its frame, the uncovered strip is filled rather than left with
  // whatever was on screen.
  HBRUSH background = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  if (client.cx > frameWidth_) {
    RECT right{frameWidth_, 0, client.cx, client.cy};
    FillRect(dc, &right, background);
  }
  if (client.cy > frameHeight_) {
    RECT bottom{0, frameHeight_, frameWidth_ < client.cx ? frameWidth_ : client.cx, client.cy};
    FillRect(dc, &bottom, background);
  }
}

void ViewWindow::paintUpdateRegion(HWND window) {
  // The rectangles of the update region, read before BeginPaint empties it: a frame that
  // changed a caret and a button copies those two, not the box around both.
  std::vector<RECT> rects;
  if (win32::UniqueRegion region{CreateRectRgn(0, 0, 0, 0)}) {
    if (GetUpdateRgn(window, region.get(), FALSE) == COMPLEXREGION) {
      const DWORD bytes = GetRegionData(region.get(), 0, nullptr);
      std::vector<std::uint8_t> data(bytes);
      auto* header = reinterpret_cast<RGNDATA*>(data.data());
      if (bytes >= sizeof(RGNDATAHEADER) && GetRegionData(region.get(), bytes, header) == bytes) {
        const auto* first = reinterpret_cast<const RECT*>(header->Buffer);
        rects.assign(first, first + header->rdh.nCount);
      }
    }
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (rects.empty()) rects.push_back(ps.rcPaint);
  for (const RECT& r : rects) paint(dc, r);
  EndPaint(window, &ps);
}

void ViewWindow::refreshCursor() {
  if (window_ && (pointerInside_ || GetCapture() == window_.get())) SetCursor(systemCursor(client_.cursor()));
}

void ViewWindow::setTextInputCaret(const EngineRect* caret) {
  if (caret) {
    textCaret_ = RECT{caret->x, caret->y, caret->x + std::max(1, caret->width), caret->y + std::max(1, caret->height)};
  } else {
    textCaret_.reset();
  }
  placeSystemCaret();
}

void ViewWindow::placeSystemCaret() {
  if (!window_) return;
  HWND view = window_.get();
  if (!textCaret_ || GetFocus() != view) {
    if (systemCaret_) DestroyCaret();
    systemCaret_ = false;
    return;
  }
  const RECT& r = *textCaret_;
  // Made again for each size; never shown: the frame draws the caret the user sees.
  if (!systemCaret_ || r.right - r.left != caretSize_.cx || r.bottom - r.top != caretSize_.cy) {
    if (systemCaret_) DestroyCaret();
    systemCaret_ = CreateCaret(view, nullptr, r.right - r.left, r.bottom - r.top) != 0;
    caretSize_ = {r.right - r.left, r.bottom - r.top};
  }
  if (systemCaret_) SetCaretPos(r.left, r.top);
  if (HIMC context = ImmGetContext(view)) {
    // The composition starts at the caret; the candidate list keeps out of the line.
    COMPOSITIONFORM composition{};
    composition.dwStyle = CFS_POINT;
    composition.ptCurrentPos = {r.left, r.top};
    ImmSetCompositionWindow(context, &composition);
    CANDIDATEFORM candidates{};
    candidates.dwIndex = 0;
    candidates.dwStyle = CFS_EXCLUDE;
    candidates.ptCurrentPos = {r.left, r.bottom};
    candidates.rcArea = r;
    ImmSetCandidateWindow(context, &candidates);
    ImmReleaseContext(view, context);
  }
}

void ViewWindow::sendPointer(EnginePointerPhase phase, int button, int clickCount, LPARAM position, double wheelLines) {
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

void ViewWindow::buttonDown(int button, LPARAM position) {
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

void ViewWindow::buttonUp(int button, LPARAM position) {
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

bool ViewWindow::clientContains(LPARAM position) const {
  const SIZE client = size();
  const int x = GET_X_LPARAM(position), y = GET_Y_LPARAM(position);
  return x >= 0 && y >= 0 && x < client.cx && y < client.cy;
}

void ViewWindow::pointerLeft() {
  leavePending_ = false;
  if (!pointerInside_) return;
  pointerInside_ = false;
  sendPointer(ENGINE_POINTER_LEAVE, 0, 0, 0);
}

void ViewWindow::character(wchar_t unit) {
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

LRESULT ViewWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      // Before BeginPaint, which validates the window: the new frame is what gets painted.
      client_.paintDue();
      paintUpdateRegion(window);
      client_.paintDone();
      return 0;
    }
    case WM_PRINTCLIENT:  // PrintWindow and layered-window captures draw through this
      paint(reinterpret_cast<HDC>(wparam), RECT{0, 0, frameWidth_, frameHeight_});
      return 0;
    case WM_ERASEBKGND:  // the frame covers everything: erasing first would only flicker
      return 1;

    case WM_SIZE:
      if (LOWORD(lparam) > 0 && HIWORD(lparam) > 0) client_.viewChanged();
      return 0;
    case WM_WINDOWPOSCHANGED:
      refreshDpiIfReparented();
      break;  // the default handling sends WM_SIZE and WM_MOVE
    case WM_DPICHANGED_AFTERPARENT:
      if (UINT dpi = GetDpiForWindow(window)) setDpi(dpi);
      return 0;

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
      break;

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
      if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) break;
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

    case WM_GETOBJECT:
      // Sent as a long, whatever the width of LPARAM.
      if (static_cast<long>(lparam) == uia::kRootObjectId) {
        if (const LRESULT root = client_.accessibilityRoot(window, wparam, lparam)) return root;
      }
      break;
    case WM_SETFOCUS:
      client_.focus(true);
      placeSystemCaret();
      return 0;
    case WM_KILLFOCUS:
      pendingHighSurrogate_ = 0;
      clicks_.reset();
      client_.focus(false);
      // The thread's one caret goes with the focus.
      if (systemCaret_) DestroyCaret();
      systemCaret_ = false;
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace engine::embedder
