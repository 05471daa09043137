// EventLoop: the application's side of the one loop that the embedder runs.
//
// It binds the embedder's services table and answers the embedder's callbacks: posted tasks,
// timers (kept here, with one wake request to the embedder for the earliest), frame requests
// and input, which it hands to the layer above through InputSink. Everything here runs on the
// loop thread, except LoopPoster::post, which other threads use to hand results back.
#pragma once

#include <abi/engine_app_abi.h>
#include <runtime/clock.h>
#include <runtime/frame_scheduler.h>
#include <runtime/task_scope.h>
#include <runtime/timer_queue.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// What the toolkit above implements to receive input; the events are the ABI's own.
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void onPointer(const EnginePointerEvent& event) = 0;
  virtual void onKey(const EngineKeyEvent& event) = 0;
  virtual void onText(const char* utf8) = 0;
  virtual void onFocus(bool focused) = 0;
  virtual void onFontsChanged() = 0;
  // The user's settings (contrast theme, caret) changed; read them again from the services.
  virtual void onSystemSettingsChanged() {}
  // An assistive client asked for the accessibility tree; acting on one of its nodes.
  virtual void onAccessibilityRequest() {}
  virtual bool onAccessibilityAction(std::uint64_t /*nodeId*/, EngineAccessibilityAction /*action*/,
                                     const char* /*utf8*/, double /*number*/) {
    return false;
  }
};

// Hands closures to the loop from any thread. Threads keep it alive through a shared pointer;
// once the loop has gone, posting drops the closure instead of reaching a dead embedder.
class LoopPoster {
 public:
  explicit LoopPoster(const EngineServices& services) : services_(services) {}
  // Returns false when the loop has gone and the closure was dropped.
  bool post(std::function<void()> closure);
  void close();

 private:
  std::mutex mutex_;
  EngineServices services_;
  bool open_ = true;
};

class EventLoop {
 public:
  // The services table is copied; its context must outlive this loop.
  explicit EventLoop(const EngineServices& services);
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;
  ~EventLoop();

  // The loop of the calling thread. The C entry points carry no C++ context, so the loop that
  // serves them is found here; it exists from binding until shutdown.
  static EventLoop& current();
  static EventLoop* currentOrNull() noexcept;

  // Fills the table that the embedder calls back through.
  void fillCallbacks(EngineAppCallbacks& callbacks);

  TimePoint now() const;
  TimerQueue::Id addTimer(TimePoint deadline, std::function<void()> callback);
  void cancelTimer(TimerQueue::Id id) noexcept;

  void post(std::function<void()> closure) { poster_->post(std::move(closure)); }
  std::shared_ptr<LoopPoster> poster() const { return poster_; }

  FrameScheduler& frames() noexcept { return frames_; }
  // Operations that outlive whoever started them (see withTimeout) run here until they end.
  TaskScope& background() noexcept { return background_; }

  void setInputSink(InputSink* sink) noexcept { input_ = sink; }
  // Steps run at the embedder's shutdown, the last added first, so that a layer added later
  // (the toolkit tearing down its components) ends before the one it stands on. A step may
  // destroy this loop; nothing touches it after the steps have run.
  void addShutdownStep(std::function<void()> step) { shutdownSteps_.push_back(std::move(step)); }

  const EngineServices& services() const noexcept { return services_; }
  void log(EngineLogLevel level, const std::string& text) const;

 private:
  void runDueTimers();
  void rescheduleWake();
  void shutdown();

  EngineServices services_;
  std::shared_ptr<LoopPoster> poster_;
  TimerQueue timers_;
  bool wakeScheduled_ = false;
  TimePoint scheduledWake_{};
  FrameScheduler frames_;
  InputSink* input_ = nullptr;
  std::vector<std::function<void()>> shutdownSteps_;
  TaskScope background_;
  EventLoop* previous_ = nullptr;
};

}  // namespace engine
