// ViewWindow: the child window that shows the application's frames and takes its input. The
// window itself (its class, size, DPI, the caret the input method follows, the accessibility
// root) is here; what its messages mean as input is InputTranslator's, and blitting the frames
// FramePresenter's. What the events mean is the toolkit's business, and when frames
// are made is the engine's.
//
// The window is created as a child of the engine's (message-only) loop window, so it exists and
// has a size before the host reparents it into its own window with SetParent.
#pragma once

#include <abi/engine_app_abi.h>
#include <base/win32/handles.h>
#include <embedder/frame_presenter.h>
#include <embedder/input_translator.h>
#include <embedder/view_client.h>

#include <optional>
#include <span>

namespace engine::embedder {

class ViewWindow {
 public:
  // Throws EmbedderError when the window cannot be created.
  ViewWindow(ViewClient& client, HWND initialParent, int width, int height);
  ViewWindow(const ViewWindow&) = delete;
  ViewWindow& operator=(const ViewWindow&) = delete;
  ~ViewWindow();

  HWND handle() const { return window_.get(); }
  // The client size in physical pixels; zero once the window has gone.
  SIZE size() const;
  UINT dpi() const { return dpi_; }
  // The top-level window's WM_DPICHANGED carries the new DPI before this child hears of it.
  void setDpi(UINT dpi);

  // Visible, with every ancestor: only then does the system send WM_PAINT. (A minimised window
  // counts as visible; its paint waits until it is restored, which is what it should do.)
  bool showing() const { return window_ && IsWindowVisible(window_.get()); }
  // Asks for WM_PAINT without marking anything lost: a frame due is made there, once the input
  // that came before it has been handled (frames late already, one after the other).
  void requestPaint() const {
    if (window_) RedrawWindow(window_.get(), nullptr, nullptr, RDW_INTERNALPAINT);
  }
  // Blits rectangles of a frame's rows into the view (FramePresenter::present).
  void present(int width, int height, const EngineFrameRows& rows, std::span<const EngineRect> rects) {
    frames_.present(window_.get(), width, height, rows, rects);
  }
  int bandsPresented() const { return frames_.bandsPresented(); }
  // Shows the application's cursor now if the pointer is over the view.
  void refreshCursor() { input_.refreshCursor(); }
  // Where the focused field's caret is (null: no field has the focus). The input method's
  // composition window is put there, and the system caret (hidden: the frame draws the caret),
  // which is what magnifiers and input methods follow.
  void setTextInputCaret(const EngineRect* caret);

  LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void windowDestroyed() { window_.release(); }

 private:
  void refreshDpiIfReparented();

  ViewClient& client_;
  win32::UniqueWindow window_;
  HWND parent_ = nullptr;
  UINT dpi_ = 96;
  InputTranslator input_;
  FramePresenter frames_;
  FramePresenter::Repaint repaint_;

  // Places the system caret and the composition window at textCaret_ while the view has the focus.
  void placeSystemCaret();
  std::optional<RECT> textCaret_;
  bool systemCaret_ = false;  // this view owns the thread's caret
  SIZE caretSize_{};
};

}  // namespace engine::embedder
