// EmbeddedEngine: one application running in this process. It keeps its own copy of the
// project, owns the loaded application library and the loop window, provides the services table
// of the application ABI, and passes the view's input and frames between the view and the
// application. The view itself belongs to the view controller, which tells the engine about it.
#pragma once

#include <abi/engine_app_abi.h>
#include <embedder/accessibility/accessibility_bridge.h>
#include <embedder/app_library.h>
#include <embedder/engine_embedder.h>
#include <embedder/frame_pacer.h>
#include <embedder/loop_window.h>
#include <embedder/system_font_cache.h>
#include <embedder/view_window.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::embedder {

class EmbeddedEngine final : public LoopWindow::Handler, public ViewClient {
 public:
  // Loads the library, binds the runtime and runs the entry. Throws EmbedderError.
  static std::unique_ptr<EmbeddedEngine> create(const UiEngineProject& project);
  EmbeddedEngine(const EmbeddedEngine&) = delete;
  EmbeddedEngine& operator=(const EmbeddedEngine&) = delete;
  // Runs the application's shutdown and discards its queued tasks.
  ~EmbeddedEngine() override;

  HWND loopWindow() const { return loop_->handle(); }
  // The view that frames go to and input comes from; null detaches it.
  void attachView(ViewWindow* view);

  // A frame is wanted. While the view is on screen it comes with WM_PAINT, which the system
  // sends only once input has been handled, so an animation asking for frame after frame cannot
  // starve the input; a hidden view (the host shows its window only after the first frame) gets
  // no WM_PAINT, so its frames come through a posted message instead. Either way at most one
  // frame starts per refresh of the view's display (frame_pacer.h): a request in the period of
  // the last frame waits on a timer for the next, with every request after it.
  void requestFrame();
  // The displays' modes changed: the refresh rate is read again when next needed.
  void displayChanged() { paceMonitor_ = nullptr; }
  // Frames started so far, for tests of the pacing.
  int framesStarted() const { return framesStarted_; }
  void setNextFrameCallback(UiEngineNextFrameCallback callback, void* userData);
  void reloadSystemFonts();
  // The user's settings may have changed: an application that reads them reads them again.
  void systemSettingsChanged();

  // LoopWindow::Handler
  void wakeDue() override;
  void frameDue() override;
  void frameTimerDue() override;
  void framePresented() override;

  // ViewClient
  void pointer(const EnginePointerEvent& event) override;
  void key(const EngineKeyEvent& event) override;
  void text(const char* utf8) override;
  void focus(bool focused) override;
  void viewChanged() override { requestFrame(); }
  void paintDue() override { frameDue(); }
  void paintDone() override;
  void repaint(std::span<const EngineRect> rects) override;
  bool frameWanted() const override { return frameWanted_; }
  EngineCursor cursor() const override { return cursor_; }
  LRESULT accessibilityRoot(HWND view, WPARAM wparam, LPARAM lparam) override;
  // The bridge for the view, made (and the application asked for its tree) on first use; null
  // without a view.
  AccessibilityBridge* accessibility();

 private:
  EmbeddedEngine();
  static EngineServices makeServices(EmbeddedEngine* engine);
  void present(int width, int height, const EngineFrameRows& rows, std::span<const EngineRect> rects);
  void fireNextFrameCallback();
  // Asks for the wanted frame now, or at the next refresh period when this one had its frame;
  // afterFrame: the frame just made asked for it.
  void scheduleFrame(bool afterFrame = false);
  // The pacing follows the display the view is on; read when a frame is first held back there.
  void followViewDisplay();

  AppLibrary library_;
  std::unique_ptr<LoopWindow> loop_;
  EngineServices services_{};
  EngineAppCallbacks app_{};
  bool bound_ = false;

  std::string assetsPath_;  // absolute, UTF-8
  SystemFontCache systemFonts_;
  std::vector<std::string> arguments_;

  ViewWindow* view_ = nullptr;
  // Made when an assistive client first asks, for the view of that time.
  std::unique_ptr<AccessibilityBridge> accessibility_;
  EngineCursor cursor_ = ENGINE_CURSOR_ARROW;
  bool frameWanted_ = false;
  bool frameTimerArmed_ = false;
  FramePacer pacer_;
  HMONITOR paceMonitor_ = nullptr;
  int framesStarted_ = 0;
  bool producingFrame_ = false;
  bool inWake_ = false;  // the application's timers are running
  bool presentedDuringFrame_ = false;
  bool presentedOnce_ = false;
  // The focused field's caret, kept for a view attached later.
  std::optional<EngineRect> textInputCaret_;
  UiEngineNextFrameCallback nextFrame_ = nullptr;
  void* nextFrameUserData_ = nullptr;
};

}  // namespace engine::embedder
