// LoopWindow: the application's event loop, driven by the host's message loop.
//
// A message-only window of the engine receives everything that must run on the loop thread:
// posted tasks, the wake timer, frame requests and the "frame presented" notice. It belongs to
// the engine rather than to the view because the application's entry runs (and may post tasks,
// start timers and ask for frames) before the host has created any view.
//
// Timers: SetTimer on this window, not a waitable timer. The host's loop is a plain GetMessageW
// loop that we do not own; WM_TIMER arrives through it, while a waitable timer would need an
// alertable or MsgWaitForMultipleObjects wait in that loop. SetTimer's granularity (10 to 16 ms)
// is finer than anything the toolkit waits for (caret blink, message display times, delays).
// WM_TIMER is also the last message the system hands out, so frames run a due wake themselves
// (runWakeIfDue) rather than let an animation hold timers back.
#pragma once

#include <abi/engine_app_abi.h>
#include <base/win32/handles.h>

#include <deque>
#include <mutex>
#include <optional>

namespace engine::embedder {

class LoopWindow {
 public:
  // What the loop thread runs when its messages arrive.
  class Handler {
   public:
    virtual ~Handler() = default;
    virtual void wakeDue() = 0;
    virtual void frameDue() = 0;
    // The time set with scheduleFrameTimer has come.
    virtual void frameTimerDue() = 0;
    virtual void framePresented() = 0;
  };

  explicit LoopWindow(Handler& handler);  // throws EmbedderError when the window cannot be made
  LoopWindow(const LoopWindow&) = delete;
  LoopWindow& operator=(const LoopWindow&) = delete;
  // Discards the tasks still queued.
  ~LoopWindow();

  HWND handle() const { return window_.get(); }

  // Any thread. After close, the task is discarded at once on the caller's thread.
  void postTask(EngineTaskFunction run, void* data);
  // Stops taking tasks and discards the queued ones; called when the application shuts down.
  void close();

  // Monotonic microseconds since the loop was made.
  std::int64_t nowMicros() const;
  // Loop thread: one wake at or after the time; a later call replaces an earlier one.
  void scheduleWake(std::int64_t atMicros);
  // Loop thread: runs the wake now if its time has come. WM_TIMER is the last message the
  // system hands out, after every paint, so while an animation keeps the view painting, timers
  // would never fire; each frame calls this first instead.
  void runWakeIfDue();
  // Loop thread: any number of requests before the frame message arrives make one frame.
  void requestFrame();
  // Loop thread: frameTimerDue at or after the time (a frame held back to the next refresh);
  // a later call replaces an earlier one. Beside the wake timer, which the application owns.
  void scheduleFrameTimer(std::int64_t atMicros);
  void notifyFramePresented();

  LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void windowDestroyed() { window_.release(); }

 private:
  struct PostedTask {
    EngineTaskFunction run;
    void* data;
  };

  void runPostedTasks();
  void armWake();
  void stopWakeTimer();
  void wakeTimerFired();
  void fireWakeIfDue();
  void discardQueued();

  Handler& handler_;
  win32::UniqueWindow window_;
  LARGE_INTEGER frequency_{};
  LARGE_INTEGER origin_{};

  std::mutex mutex_;  // guards tasks_, tasksMessagePosted_ and open_
  std::deque<PostedTask> tasks_;
  bool tasksMessagePosted_ = false;
  bool open_ = true;

  std::optional<std::int64_t> wakeAt_;
  // The wake timer repeats until killed. Left running, it serves the next wake that its next
  // firing meets (a caret's blinks, one period apart) without a call to the system each time.
  UINT wakeTimerMillis_ = 0;              // its period; 0 while it is stopped
  std::int64_t wakeTimerNextMicros_ = 0;  // the earliest its next firing can come
  bool wakeMessagePosted_ = false;
  bool frameMessagePosted_ = false;
  bool presentedMessagePosted_ = false;
};

}  // namespace engine::embedder
