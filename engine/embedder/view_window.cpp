#include <embedder/view_window.h>

#include <embedder/accessibility/uia_declarations.h>

#include <embedder/embedder_error.h>
#include <embedder/window_class.h>

#include <imm.h>

#include <algorithm>

namespace engine::embedder {

namespace {

const win32::WindowClass& viewWindowClass() {
  // CS_DBLCLKS: without it the second click of a double click arrives as a plain button down.
  static const win32::WindowClass windowClass(L"TarvikEngineView", win32::forwardingProcedure<ViewWindow>,
                                              CS_DBLCLKS | CS_OWNDC);
  return windowClass;
}

}  // namespace

ViewWindow::ViewWindow(ViewClient& client, HWND initialParent, int width, int height)
    : client_(client),
      input_(client, window_),
      repaint_([this](std::span<const EngineRect> rects) { client_.repaint(rects); }) {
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

LRESULT ViewWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      // The frame that is due first, blitted as it is painted; then what the system lost of
      // the view (none for the paint a frame asks for), painted again from that frame.
      frames_.paintStarting();
      client_.paintDue();
      frames_.paintUpdateRegion(window, size(), repaint_);
      client_.paintDone();
      return 0;
    }
    case WM_PRINTCLIENT:  // PrintWindow and layered-window captures draw through this
      frames_.printClient(reinterpret_cast<HDC>(wparam), size(), repaint_);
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

    case WM_GETOBJECT:
      // Sent as a long, whatever the width of LPARAM.
      if (static_cast<long>(lparam) == uia::kRootObjectId) {
        if (const LRESULT root = client_.accessibilityRoot(window, wparam, lparam)) return root;
      }
      break;
    case WM_SETFOCUS:
      input_.focusChanged(true);
      placeSystemCaret();
      return 0;
    case WM_KILLFOCUS:
      input_.focusChanged(false);
      // The thread's one caret goes with the focus.
      if (systemCaret_) DestroyCaret();
      systemCaret_ = false;
      return 0;
    default:
      if (const std::optional<LRESULT> result = input_.translate(window, message, wparam, lparam)) return *result;
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace engine::embedder
