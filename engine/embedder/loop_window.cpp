#include <embedder/loop_window.h>

#include <embedder/embedder_error.h>
#include <embedder/window_class.h>

#include <algorithm>

namespace engine::embedder {

namespace {

constexpr UINT kTasksMessage = WM_APP + 1;
constexpr UINT kWakeMessage = WM_APP + 2;
constexpr UINT kFrameMessage = WM_APP + 3;
constexpr UINT kPresentedMessage = WM_APP + 4;
constexpr UINT_PTR kWakeTimer = 1;
constexpr UINT_PTR kFrameTimer = 2;

const win32::WindowClass& loopWindowClass() {
  static const win32::WindowClass windowClass(L"TarvikEngineLoop", win32::forwardingProcedure<LoopWindow>, 0);
  return windowClass;
}

}  // namespace

LoopWindow::LoopWindow(Handler& handler) : handler_(handler) {
  QueryPerformanceFrequency(&frequency_);
  QueryPerformanceCounter(&origin_);
  // HWND_MESSAGE: no size, never shown, and left out of broadcasts it has no use for.
  window_.reset(CreateWindowExW(0, loopWindowClass().name(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                win32::thisModule(), this));
  if (!window_) throw EmbedderError("cannot create the engine's loop window");
}

LoopWindow::~LoopWindow() {
  close();
  window_.reset();
}

void LoopWindow::postTask(EngineTaskFunction run, void* data) {
  {
    std::lock_guard lock(mutex_);
    if (open_) {
      tasks_.push_back({run, data});
      // One message carries every task queued before it is handled: a burst of posts from a
      // reader thread does not flood the host's queue (which holds at most 10 000 messages).
      if (!tasksMessagePosted_) tasksMessagePosted_ = PostMessageW(window_.get(), kTasksMessage, 0, 0) != 0;
      return;
    }
  }
  run(data, ENGINE_TASK_DISCARD);
}

void LoopWindow::close() {
  {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  discardQueued();
  stopWakeTimer();
  if (window_) KillTimer(window_.get(), kFrameTimer);
  wakeAt_.reset();
}

void LoopWindow::discardQueued() {
  std::deque<PostedTask> left;
  {
    std::lock_guard lock(mutex_);
    left.swap(tasks_);
  }
  for (auto& task : left) task.run(task.data, ENGINE_TASK_DISCARD);
}

std::int64_t LoopWindow::nowMicros() const {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const std::int64_t ticks = now.QuadPart - origin_.QuadPart;
  // Split to keep ticks × 10^6 from overflowing for long-running processes.
  return ticks / frequency_.QuadPart * 1000000 + ticks % frequency_.QuadPart * 1000000 / frequency_.QuadPart;
}

void LoopWindow::scheduleWake(std::int64_t atMicros) {
  wakeAt_ = atMicros;
  armWake();
}

void LoopWindow::armWake() {
  if (!wakeAt_ || !window_) return;
  const std::int64_t now = nowMicros();
  const std::int64_t remaining = *wakeAt_ - now;
  if (remaining <= 0) {
    stopWakeTimer();
    if (!wakeMessagePosted_) wakeMessagePosted_ = PostMessageW(window_.get(), kWakeMessage, 0, 0) != 0;
    return;
  }
  // The running timer's next firing comes no earlier than its estimate (the system counts the
  // period from when it took the timer, or from the firing, both after the estimate's start),
  // so a wake at most a millisecond before it is met, never run early.
  if (wakeTimerMillis_ != 0 && wakeTimerNextMicros_ >= *wakeAt_ && wakeTimerNextMicros_ - *wakeAt_ < 1000) return;
  // Rounded up: a timer that fires early is re-armed for the rest, one that fires late is not.
  // SetTimer takes at most USER_TIMER_MAXIMUM (about 24.8 days); a later wake re-arms on firing.
  // It replaces a running one.
  const auto milliseconds = static_cast<UINT>(std::min<std::int64_t>((remaining + 999) / 1000, USER_TIMER_MAXIMUM));
  if (SetTimer(window_.get(), kWakeTimer, milliseconds, nullptr) == 0) {
    wakeTimerMillis_ = 0;
    return;
  }
  wakeTimerMillis_ = milliseconds;
  wakeTimerNextMicros_ = now + std::int64_t{milliseconds} * 1000;
}

void LoopWindow::stopWakeTimer() {
  if (wakeTimerMillis_ != 0 && window_) KillTimer(window_.get(), kWakeTimer);
  wakeTimerMillis_ = 0;
}

void LoopWindow::fireWakeIfDue() {
  if (!wakeAt_) return;
  if (*wakeAt_ > nowMicros()) {
    armWake();
    return;
  }
  wakeAt_.reset();
  handler_.wakeDue();
}

void LoopWindow::wakeTimerFired() {
  if (wakeTimerMillis_ == 0) {
    // A firing already queued when the timer was stopped.
    fireWakeIfDue();
    return;
  }
  // The timer goes on at its period, counted from its last firing at the latest (one message
  // stands for every firing missed while the loop was busy).
  const std::int64_t now = nowMicros();
  const std::int64_t period = std::int64_t{wakeTimerMillis_} * 1000;
  while (wakeTimerNextMicros_ <= now) wakeTimerNextMicros_ += period;
  fireWakeIfDue();
  // The wake is one-shot: with none left, the timer stops.
  if (!wakeAt_) stopWakeTimer();
}

void LoopWindow::runWakeIfDue() {
  if (!wakeAt_ || *wakeAt_ > nowMicros()) return;
  stopWakeTimer();
  wakeAt_.reset();
  handler_.wakeDue();
}

void LoopWindow::requestFrame() {
  if (frameMessagePosted_ || !window_) return;
  frameMessagePosted_ = PostMessageW(window_.get(), kFrameMessage, 0, 0) != 0;
}

void LoopWindow::scheduleFrameTimer(std::int64_t atMicros) {
  if (!window_) return;
  // Rounded up, like the wake; the system raises anything under USER_TIMER_MINIMUM to it.
  const std::int64_t remaining = std::max<std::int64_t>(atMicros - nowMicros(), 0);
  SetTimer(window_.get(), kFrameTimer, static_cast<UINT>(std::min<std::int64_t>((remaining + 999) / 1000, 1000)),
           nullptr);
}

void LoopWindow::notifyFramePresented() {
  if (presentedMessagePosted_ || !window_) return;
  presentedMessagePosted_ = PostMessageW(window_.get(), kPresentedMessage, 0, 0) != 0;
}

void LoopWindow::runPostedTasks() {
  std::deque<PostedTask> batch;
  {
    std::lock_guard lock(mutex_);
    tasksMessagePosted_ = false;
    batch.swap(tasks_);
  }
  // Tasks posted while these run go out with the next message, after input that came between.
  while (!batch.empty()) {
    PostedTask task = batch.front();
    batch.pop_front();
    task.run(task.data, ENGINE_TASK_RUN);
  }
}

LRESULT LoopWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kTasksMessage:
      runPostedTasks();
      return 0;
    case WM_TIMER:
      if (wparam == kFrameTimer) {
        KillTimer(window, kFrameTimer);
        handler_.frameTimerDue();
        return 0;
      }
      if (wparam != kWakeTimer) break;
      wakeTimerFired();
      return 0;
    case kWakeMessage:
      wakeMessagePosted_ = false;
      fireWakeIfDue();
      return 0;
    case kFrameMessage:
      frameMessagePosted_ = false;
      handler_.frameDue();
      return 0;
    case kPresentedMessage:
      presentedMessagePosted_ = false;
      handler_.framePresented();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace engine::embedder
