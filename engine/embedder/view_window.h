// ViewWindow: the child window that shows the application's frames and turns window messages
// into the application's input events. It only translates: what the events mean is the
// toolkit's business, and when frames are made is the engine's.
//
// The window is created as a child of the engine's (message-only) loop window, so it exists and
// has a size before the host reparents it into its own window with SetParent.
#pragma once

#include <abi/engine_app_abi.h>
#include <base/win32/handles.h>
#include <embedder/click_counter.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine::embedder {

// What the view reports to the engine it belongs to.
class ViewClient {
 public:
  virtual ~ViewClient() = default;
  virtual void pointer(const EnginePointerEvent& event) = 0;
  virtual void key(const EngineKeyEvent& event) = 0;
  virtual void text(const char* utf8) = 0;
  virtual void focus(bool focused) = 0;
  // The size or the DPI changed: a frame is wanted.
  virtual void viewChanged() = 0;
  // The view is about to paint: a frame that is wanted is made now.
  virtual void paintDue() = 0;
  // The view has painted (EndPaint): a frame asked for meanwhile is asked for again.
  virtual void paintDone() = 0;
  virtual bool frameWanted() const = 0;
  virtual EngineCursor cursor() const = 0;
  // The answer to WM_GETOBJECT for UI Automation's root; 0 leaves it to the system.
  virtual LRESULT accessibilityRoot(HWND /*view*/, WPARAM /*wparam*/, LPARAM /*lparam*/) { return 0; }
};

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
  // Asks for WM_PAINT, where frames are made, without marking any pixel for copying: the
  // frame presented there says what changed.
  void requestPaint() const {
    if (window_) RedrawWindow(window_.get(), nullptr, nullptr, RDW_INTERNALPAINT);
  }
  // Has the frame painted: only the damaged rectangles when there are some and the frame has the
  // size of the last one, else all of it. The frame is lent (valid until the application
  // presents again or ends the loan) and drawn from where it is, so that it is not held twice.
  void present(const EngineFrame& frame, std::span<const EngineRect> damage = {});
  // The lent frame is going: what is shown is copied first.
  void endFrameLoan();
  bool drawsFromLentFrame() const { return shown_ && copy_.empty(); }
  int framesPresented() const { return framesPresented_; }
  // Shows the application's cursor now if the pointer is over the view.
  void refreshCursor();
  // Where the focused field's caret is (null: no field has the focus). The input method's
  // composition window is put there, and the system caret (hidden: the frame draws the caret),
  // which is what magnifiers and input methods follow.
  void setTextInputCaret(const EngineRect* caret);

  LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void windowDestroyed() { window_.release(); }

 private:
  // Copies the part of the frame within the area to the window, and fills what the frame does
  // not cover.
  void paint(HDC dc, const RECT& area);
  void paintUpdateRegion(HWND window);
  void sendPointer(EnginePointerPhase phase, int button, int clickCount, LPARAM position, double wheelLines = 0);
  void buttonDown(int button, LPARAM position);
  void buttonUp(int button, LPARAM position);
  // Tells the application once that the pointer is no longer over the view.
  void pointerLeft();
  bool clientContains(LPARAM position) const;
  void character(wchar_t unit);
  void refreshDpiIfReparented();

  ViewClient& client_;
  win32::UniqueWindow window_;
  HWND parent_ = nullptr;
  UINT dpi_ = 96;

  // Copies the rectangle of the frame into copy_, which then holds all of it.
  void keepRows(const EngineFrame& frame, const RECT& area);

  // What is shown: BGRA, premultiplied, top-down rows, in copy_ or in the application's frame.
  const std::uint8_t* shown_ = nullptr;
  int shownStrideBytes_ = 0;
  std::vector<std::uint8_t> copy_;  // tightly packed; empty while the frame is lent
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  int framesPresented_ = 0;

  unsigned buttonsDown_ = 0;  // bit (button - 1) for each button held
  bool trackingLeave_ = false;
  bool pointerInside_ = false;
  bool leavePending_ = false;  // the pointer left during a drag; told when the buttons come up
  wchar_t pendingHighSurrogate_ = 0;
  ClickCounter clicks_;

  // Places the system caret and the composition window at textCaret_ while the view has the focus.
  void placeSystemCaret();
  std::optional<RECT> textCaret_;
  bool systemCaret_ = false;  // this view owns the thread's caret
  SIZE caretSize_{};
};

}  // namespace engine::embedder
