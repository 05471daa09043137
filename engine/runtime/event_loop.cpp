/*
 * Connects the embedder's C callbacks to the loop's timers, frames and input, and carries closures
 * from other threads onto the loop thread. The embedder hands back the context pointer with each
 * callback, and that pointer is the loop itself. Timers share one outstanding wake request, which
 * is renewed after due timers have run. Shutdown closes the poster before it runs the registered
 * steps.
 */
#include <runtime/event_loop.h>

#include <cassert>
#include <utility>

namespace engine {

namespace {

thread_local EventLoop* currentLoop = nullptr;

// Takes ownership before looking at the disposition, so the closure is freed whether it runs,
// throws or is discarded.
void runPostedClosure(void* data, EngineTaskDisposition disposition) {
  std::unique_ptr<std::function<void()>> closure(static_cast<std::function<void()>*>(data));
  if (disposition == ENGINE_TASK_RUN) (*closure)();
}

EventLoop& loopOf(void* context) { return *static_cast<EventLoop*>(context); }

}  // namespace

bool LoopPoster::post(std::function<void()> closure) {
  // Held across postTask as well as the check, so that once close() has returned no thread can
  // still be calling the embedder.
  std::lock_guard lock(mutex_);
  if (!open_) return false;
  services_.postTask(services_.context, runPostedClosure, new std::function<void()>(std::move(closure)));
  return true;
}

void LoopPoster::close() {
  std::lock_guard lock(mutex_);
  open_ = false;
}

EventLoop::EventLoop(const EngineServices& services)
    : services_(services),
      poster_(std::make_shared<LoopPoster>(services_)),
      frames_([this] { services_.requestFrame(services_.context); }),
      previous_(currentLoop) {
  // The loop made last on a thread becomes its current one. The destructor puts the previous one
  // back, so nested loops must end in reverse order.
  currentLoop = this;
}

EventLoop::~EventLoop() {
  poster_->close();
  currentLoop = previous_;
}

EventLoop& EventLoop::current() {
  assert(currentLoop && "no event loop is bound on this thread");
  return *currentLoop;
}

EventLoop* EventLoop::currentOrNull() noexcept { return currentLoop; }

void EventLoop::fillCallbacks(EngineAppCallbacks& callbacks) {
  callbacks.version = ENGINE_APP_ABI_VERSION;
  // The lambdas below capture nothing, as C function pointers require, and find their loop through
  // this pointer; the loop must therefore stay at this address while the embedder holds the table.
  callbacks.context = this;
  callbacks.onWake = [](void* context) { loopOf(context).runDueTimers(); };
  callbacks.onFrame = [](void* context, int32_t width, int32_t height, double scale) {
    loopOf(context).frames_.produceFrame(width, height, scale);
  };
  callbacks.onRepaint = [](void* context, const EngineRect* rects, int32_t count) {
    if (rects && count > 0) loopOf(context).frames_.repaint({rects, static_cast<std::size_t>(count)});
  };
  callbacks.onPointer = [](void* context, const EnginePointerEvent* event) {
    if (auto* sink = loopOf(context).input_) sink->onPointer(*event);
  };
  callbacks.onKey = [](void* context, const EngineKeyEvent* event) {
    if (auto* sink = loopOf(context).input_) sink->onKey(*event);
  };
  callbacks.onSystemSettingsChanged = [](void* context) {
    if (auto* sink = loopOf(context).input_) sink->onSystemSettingsChanged();
  };
  callbacks.onText = [](void* context, const char* utf8) {
    if (auto* sink = loopOf(context).input_) sink->onText(utf8);
  };
  callbacks.onFocus = [](void* context, int32_t focused) {
    if (auto* sink = loopOf(context).input_) sink->onFocus(focused != 0);
  };
  callbacks.onFontsChanged = [](void* context) {
    if (auto* sink = loopOf(context).input_) sink->onFontsChanged();
  };
  callbacks.onShutdown = [](void* context) { loopOf(context).shutdown(); };
  callbacks.onAccessibilityRequest = [](void* context) {
    if (auto* sink = loopOf(context).input_) sink->onAccessibilityRequest();
  };
  callbacks.onAccessibilityAction = [](void* context, uint64_t nodeId, int32_t action, const char* utf8,
                                       double number) -> int32_t {
    auto* sink = loopOf(context).input_;
    // The range is checked while the action is still a plain integer, before the cast. The
    // embedder gets 0 when the sink handled the action and 1 otherwise.
    if (!sink || action < ENGINE_A11Y_ACTION_INVOKE || action > ENGINE_A11Y_ACTION_SCROLL_STEP) return 1;
    return sink->onAccessibilityAction(nodeId, static_cast<EngineAccessibilityAction>(action), utf8, number) ? 0 : 1;
  };
}

TimePoint EventLoop::now() const { return TimePoint{Duration(services_.nowMicros(services_.context))}; }

TimerQueue::Id EventLoop::addTimer(TimePoint deadline, std::function<void()> callback) {
  auto id = timers_.add(deadline, std::move(callback));
  rescheduleWake();
  return id;
}

// The wake already requested is left standing; if it comes with nothing due, runDueTimers just
// asks for the next one.
void EventLoop::cancelTimer(TimerQueue::Id id) noexcept { timers_.cancel(id); }

void EventLoop::runDueTimers() {
  // Cleared first, since this wake is now spent: otherwise a timer added by a callback could be
  // taken as covered by it.
  wakeScheduled_ = false;
  // One at a time: a timer's callback may add or cancel others.
  while (auto callback = timers_.takeDue(now())) (*callback)();
  rescheduleWake();
}

void EventLoop::rescheduleWake() {
  auto next = timers_.nextDeadline();
  if (!next) return;
  // With a wake set for 500, a timer at 800 needs no request, as the wake at 500 will reschedule;
  // a timer at 300 does need one.
  if (wakeScheduled_ && scheduledWake_ <= *next) return;
  wakeScheduled_ = true;
  scheduledWake_ = *next;
  services_.scheduleWake(services_.context, next->sinceStart.count());
}

void EventLoop::shutdown() {
  poster_->close();
  // Moved into a local because a step may destroy this loop and its members with it. It also
  // leaves nothing to run a second time.
  auto steps = std::exchange(shutdownSteps_, {});
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) (*step)();
}

void EventLoop::log(EngineLogLevel level, const std::string& text) const {
  services_.log(services_.context, level, text.c_str());
}

}  // namespace engine
