/*
 * Builds the table of services an application calls, and drives the application through the
 * callbacks that `attach` stores. Injected input goes to one callback and then runs the posted
 * tasks and due wakes, so its effects have settled when the call returns; without an application
 * it does nothing. Frames come back the other way: `pumpFrame` and `repaint` open a scope, the
 * application calls `present` any number of times within it, and the pieces are copied into the
 * kept image and counted as one frame. The mutex guards only the task queue; the clock, the wake
 * and the frame state belong to the driving thread.
 */
#include <headless/headless_embedder.h>

#include <abi/version_refusal.h>
#include <base/read_file.h>
#include <graphics/png_writer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace engine::headless {

namespace {

// The context is the owner that `makeServices` put in the table, so the embedder must stay at its
// address while the application holds the table.
HeadlessEmbedder& self(void* context) { return *static_cast<HeadlessEmbedder*>(context); }

// Heap owner behind an `EngineBlob`, for fonts and clipboard text alike. The bytes stay valid
// until `releaseBlob` deletes it.
struct FileBlob {
  std::vector<std::uint8_t> bytes;
};

}  // namespace

HeadlessEmbedder::HeadlessEmbedder(HeadlessOptions options)
    : options_(std::move(options)), services_(makeServices(this)) {}

HeadlessEmbedder::~HeadlessEmbedder() {
  // Comes before the queue is emptied, so that tasks posted by the shutdown callback are discarded
  // too.
  shutdown();
  std::deque<PostedTask> left;
  {
    std::lock_guard lock(mutex_);
    left.swap(tasks_);
  }
  // Each task taken from the queue is called once, with either RUN or DISCARD, which gives it the
  // chance to free its data. The calls are made without the mutex held.
  for (auto& task : left) task.run(task.data, ENGINE_TASK_DISCARD);
}

void HeadlessEmbedder::attach(const EngineAppCallbacks& callbacks) { app_ = callbacks; }

bool HeadlessEmbedder::bind(EngineAppBindFunction bind) {
  // Zeroed first, so that the version reads as 0 and not as garbage if the library fills in
  // nothing.
  EngineAppCallbacks callbacks{};
  const int32_t refused = bind(&services_, &callbacks);
  // Nothing more of a library of another version is read or called, whatever it answered.
  if (callbacks.version != ENGINE_APP_ABI_VERSION) {
    bindRefusal_ = abi::versionRefusal(callbacks.version);
    return false;
  }
  if (refused != 0) {
    bindRefusal_ = "the application library refused the engine's services";
    return false;
  }
  // Reached only after both checks, so a refused library is never attached.
  attach(callbacks);
  return true;
}

void HeadlessEmbedder::shutdown() {
  if (!app_ || shutDown_) return;
  // Set before the call, so that a shutdown requested from within the callback returns at once.
  shutDown_ = true;
  app_->onShutdown(app_->context);
}

EngineServices HeadlessEmbedder::makeServices(HeadlessEmbedder* owner) {
  EngineServices s{};
  s.version = ENGINE_APP_ABI_VERSION;
  s.context = owner;
  s.postTask = [](void* context, EngineTaskFunction run, void* data) {
    auto& embedder = self(context);
    {
      std::lock_guard lock(embedder.mutex_);
      embedder.tasks_.push_back({run, data});
    }
    // Wakes `runUntil`, which may be waiting for a task from another thread. The lock is released
    // by then, so the waiter can take it immediately.
    embedder.posted_.notify_all();
  };
  s.nowMicros = [](void* context) -> int64_t { return self(context).now_.count(); };
  // There is one slot for the wake, at an absolute time of the virtual clock: a new request
  // replaces the earlier one.
  s.scheduleWake = [](void* context, int64_t atMicros) { self(context).wakeAt_ = std::chrono::microseconds(atMicros); };
  s.requestFrame = [](void* context) { self(context).frameRequested_ = true; };
  s.presentFrame = [](void* context, int32_t width, int32_t height, const EngineFrameRows* rows,
                      const EngineRect* rects, int32_t count) {
    // A negative count would turn into a huge size, so it becomes an empty span, as does a null
    // pointer.
    if (rows)
      self(context).present(width, height, *rows, {rects, rects && count > 0 ? static_cast<std::size_t>(count) : 0u});
  };
  s.updateAccessibility = [](void* context, const EngineAccessibilityUpdate* update) {
    if (!update) return;
    auto& embedder = self(context);
    ++embedder.accessibilityUpdates_;
    embedder.accessibilityChanges.push_back(embedder.accessibility_.apply(*update));
  };
  s.loadSystemFont = [](void* context, const char* family, int32_t weight, int32_t, EngineBlob* out) -> int32_t {
    auto path = self(context).fontPath(family, weight);
    if (!path) return 1;
    base::FileBytes read = base::readFileBytes(*path);
    if (!read) return 1;
    // The vector lives in the heap object before its address is handed out, so the pointer stays
    // good after this function returns.
    auto* blob = new FileBlob{std::move(read.bytes)};
    out->data = blob->bytes.data();
    out->size = blob->bytes.size();
    out->owner = blob;
    return 0;
  };
  s.releaseBlob = [](void*, EngineBlob* blob) {
    // The blob is blanked after the delete, so releasing it a second time deletes a null pointer,
    // which does nothing.
    delete static_cast<FileBlob*>(blob->owner);
    *blob = EngineBlob{};
  };
  // The pointer refers to the string in the options, which `resize` leaves alone.
  s.assetsPath = [](void* context) -> const char* { return self(context).options_.assetsPath.c_str(); };
  s.getClipboardText = [](void* context, EngineBlob* out) -> int32_t {
    const std::string& text = self(context).clipboard;
    // A copy, so the application's text does not change when the clipboard is set again. An empty
    // clipboard is a success of size 0.
    auto* blob = new FileBlob{{text.begin(), text.end()}};
    out->data = blob->bytes.data();
    out->size = blob->bytes.size();
    out->owner = blob;
    return 0;
  };
  s.setClipboardText = [](void* context, const char* utf8) { self(context).clipboard = utf8; };
  s.setCursor = [](void* context, EngineCursor cursor) { self(context).cursor = cursor; };
  s.log = [](void* context, EngineLogLevel, const char* utf8) { self(context).logLines.emplace_back(utf8); };
  s.systemSettings = [](void* context, EngineSystemSettings* out) -> int32_t {
    const auto& settings = self(context).systemSettings;
    if (!out || !settings) return 1;
    *out = *settings;
    return 0;
  };
  s.setTextInputCaret = [](void* context, const EngineRect* caret) {
    self(context).textInputCaret = caret ? std::optional<EngineRect>(*caret) : std::nullopt;
  };
  return s;
}

bool HeadlessEmbedder::runOnePosted() {
  PostedTask task;
  {
    std::lock_guard lock(mutex_);
    if (tasks_.empty()) return false;
    task = tasks_.front();
    tasks_.pop_front();
  }
  // Runs after the lock is released: a task may post another one, and taking this mutex twice on
  // one thread would deadlock.
  task.run(task.data, ENGINE_TASK_RUN);
  return true;
}

bool HeadlessEmbedder::runDueWake() {
  if (!wakeAt_ || *wakeAt_ > now_ || !app_) return false;
  // Cleared before the callback, which usually asks for its next wake; clearing it afterwards
  // would lose that request.
  wakeAt_.reset();
  app_->onWake(app_->context);
  return true;
}

void HeadlessEmbedder::runPending() {
  // Tasks go first: a wake runs only when the queue is empty, and the queue is looked at again
  // after it. The loop does not end while every task posts another.
  while (runOnePosted() || runDueWake()) {
  }
}

void HeadlessEmbedder::advance(std::chrono::microseconds duration) {
  const auto target = now_ + duration;
  runPending();
  // With a wake at 16000 and an advance from 0 to 40000, the clock stops at 16000; if the callback
  // then asks for 32000, it stops there too before reaching 40000.
  while (wakeAt_ && *wakeAt_ <= target) {
    // A wake may have been asked for a time already past; the maximum keeps the clock from going
    // back.
    now_ = std::max(now_, *wakeAt_);
    runPending();
  }
  now_ = target;
  runPending();
}

void HeadlessEmbedder::advanceLate(std::chrono::microseconds duration) {
  // With a wake at 16000 and a jump from 0 to 40000, the callback runs once and reads 40000 as the
  // time.
  now_ += duration;
  runPending();
}

bool HeadlessEmbedder::runUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeLimit) {
  const auto deadline = std::chrono::steady_clock::now() + realTimeLimit;
  for (;;) {
    runPending();
    if (done()) return true;
    std::unique_lock lock(mutex_);
    // The queue is tested under the lock before waiting, so a task posted since `runPending`
    // returned is not missed.
    if (!posted_.wait_until(lock, deadline, [this] { return !tasks_.empty(); })) {
      // Not under the lock: the condition may run the loop (draw a frame, run tasks) itself.
      lock.unlock();
      return done();
    }
  }
}

std::size_t HeadlessEmbedder::pendingTasks() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

int HeadlessEmbedder::deviceWidth() const { return static_cast<int>(std::lround(options_.width * options_.scale)); }
int HeadlessEmbedder::deviceHeight() const { return static_cast<int>(std::lround(options_.height * options_.scale)); }

void HeadlessEmbedder::present(int width, int height, const EngineFrameRows& rows, std::span<const EngineRect> rects) {
  // A pixel takes 4 bytes, so a stride shorter than the row is refused. Such a call is not counted
  // at all.
  if (width <= 0 || height <= 0 || !rows.pixels || rows.strideBytes < width * 4) return;
  if (!presenting_) {
    lastDamage_.clear();
    presentedArea_ = 0;
  }
  ++presentCalls_;
  if (width != lastFrameWidth_ || height != lastFrameHeight_) {
    // A new size: the pieces of this frame cover all of it. What they would leave out stays a
    // colour no frame paints, so that a test comparing with a whole repaint sees it.
    lastFrameWidth_ = width;
    lastFrameHeight_ = height;
    lastFrame_.assign(static_cast<std::size_t>(width) * height * 4, 0);
  }
  // Only the rectangles are taken: what lies outside them must already be right in the shown
  // image, and a test comparing it with a whole repaint would see it if not.
  const int firstRow = std::clamp(rows.firstRow, 0, height);
  // The lower bound is the row just computed, so the band can be empty but not reversed, as
  // `std::clamp` requires.
  const int endRow = std::clamp(rows.firstRow + std::max(rows.rowCount, 0), firstRow, height);
  for (const EngineRect& r : rects) {
    // Rectangles are cut to the band as well as to the frame: with a band of rows 64 to 128, one
    // at y 50 of height 30 keeps rows 64 to 80.
    const int x0 = std::clamp(r.x, 0, width), y0 = std::clamp(r.y, firstRow, endRow);
    const int x1 = std::clamp(r.x + std::max(r.width, 0), x0, width);
    const int y1 = std::clamp(r.y + std::max(r.height, 0), y0, endRow);
    if (x0 >= x1 || y0 >= y1) continue;
    lastDamage_.push_back({x0, y0, x1 - x0, y1 - y0});
    // The sum is the covered area as long as the rectangles of a frame do not overlap.
    presentedArea_ += std::int64_t(x1 - x0) * (y1 - y0);
    for (int y = y0; y < y1; ++y) {
      // `pixels` starts at the band's first row and uses its own stride, while the kept image
      // starts at row 0 and has no padding.
      std::memcpy(lastFrame_.data() + (static_cast<std::size_t>(y) * width + x0) * 4,
                  rows.pixels + static_cast<std::size_t>(y - rows.firstRow) * rows.strideBytes +
                      static_cast<std::size_t>(x0) * 4,
                  static_cast<std::size_t>(x1 - x0) * 4);
    }
  }
  if (presenting_) {
    presentedInScope_ = true;
  } else {
    // Presented outside a frame or a repaint, from a task: a frame of its own.
    ++framesPresented_;
    lastFrameWhole_ = presentedArea_ >= std::int64_t(width) * height;
    presentedArea_ = 0;
  }
}

void HeadlessEmbedder::presentingScope(const std::function<void()>& call) {
  lastDamage_.clear();
  presentedArea_ = 0;
  presenting_ = true;
  presentedInScope_ = false;
  call();
  presenting_ = false;
  // If the callback presented nothing, no frame is counted and `lastFrameWhole_` keeps its value,
  // though the damage list is now empty.
  if (!presentedInScope_) return;
  ++framesPresented_;
  lastFrameWhole_ = presentedArea_ >= std::int64_t(lastFrameWidth_) * lastFrameHeight_;
  presentedArea_ = 0;
}

bool HeadlessEmbedder::pumpFrame(bool force) {
  runPending();
  if (!app_ || (!frameRequested_ && !force)) return false;
  // Cleared before the callback, so that a request made while drawing stays for the next frame.
  frameRequested_ = false;
  presentingScope([&] { app_->onFrame(app_->context, deviceWidth(), deviceHeight(), options_.scale); });
  return true;
}

void HeadlessEmbedder::loseShown(const EngineRect& r) {
  const int x0 = std::clamp(r.x, 0, lastFrameWidth_), y0 = std::clamp(r.y, 0, lastFrameHeight_);
  const int x1 = std::clamp(r.x + r.width, x0, lastFrameWidth_), y1 = std::clamp(r.y + r.height, y0, lastFrameHeight_);
  for (int y = y0; y < y1; ++y) {
    std::memset(lastFrame_.data() + (static_cast<std::size_t>(y) * lastFrameWidth_ + x0) * 4, 0x5A,
                static_cast<std::size_t>(x1 - x0) * 4);
  }
}

void HeadlessEmbedder::repaint(std::span<const EngineRect> rects) {
  if (!app_ || rects.empty()) return;
  presentingScope([&] { app_->onRepaint(app_->context, rects.data(), static_cast<int32_t>(rects.size())); });
}

// The application learns the new size at its next frame, and the kept image holds its old size
// until something is presented. Pointer positions use the new scale at once.
void HeadlessEmbedder::resize(int logicalWidth, int logicalHeight, double scale) {
  options_.width = logicalWidth;
  options_.height = logicalHeight;
  options_.scale = scale;
  frameRequested_ = true;
}

std::uint32_t HeadlessEmbedder::lastFramePixel(int x, int y) const {
  std::uint32_t value;
  std::memcpy(&value, lastFrame_.data() + (static_cast<std::size_t>(y) * lastFrameWidth_ + x) * 4, 4);
  return value;
}

bool HeadlessEmbedder::writeLastFramePng(const std::string& path) const {
  if (lastFrame_.empty()) return false;
  return gfx::writePng(lastFrame_.data(), lastFrameWidth_, lastFrameHeight_, lastFrameWidth_ * 4, path);
}

void HeadlessEmbedder::sendPointer(EnginePointerPhase phase, double x, double y, int button, int clicks,
                                   std::uint32_t modifiers, double wheelLines, EnginePointerKind kind) {
  if (!app_) return;
  // Positions are sent in device pixels: 100 at scale 1.5 arrives as 150.
  EnginePointerEvent event{phase, button, clicks, modifiers, x * options_.scale, y * options_.scale, wheelLines, kind};
  app_->onPointer(app_->context, &event);
  runPending();
}

void HeadlessEmbedder::pointerMove(double x, double y, std::uint32_t modifiers) {
  sendPointer(ENGINE_POINTER_MOVE, x, y, 0, 0, modifiers);
}
void HeadlessEmbedder::pointerDown(double x, double y, int button, int clickCount, std::uint32_t modifiers) {
  sendPointer(ENGINE_POINTER_DOWN, x, y, button, clickCount, modifiers);
}
void HeadlessEmbedder::pointerUp(double x, double y, int button, std::uint32_t modifiers) {
  sendPointer(ENGINE_POINTER_UP, x, y, button, 0, modifiers);
}
void HeadlessEmbedder::pointerLeave() { sendPointer(ENGINE_POINTER_LEAVE, 0, 0, 0, 0, 0); }
void HeadlessEmbedder::click(double x, double y) {
  // The move comes first, and each step runs what is pending, so the application has handled the
  // hover before the press.
  pointerMove(x, y);
  pointerDown(x, y);
  pointerUp(x, y);
}
void HeadlessEmbedder::wheel(double x, double y, double lines) {
  sendPointer(ENGINE_POINTER_WHEEL, x, y, 0, 0, 0, lines);
}

void HeadlessEmbedder::key(int keyCode, bool down, std::uint32_t modifiers) {
  if (!app_) return;
  EngineKeyEvent event{keyCode, down ? 1 : 0, modifiers};
  app_->onKey(app_->context, &event);
  runPending();
}
void HeadlessEmbedder::keyRepeat(int keyCode, std::uint32_t modifiers) {
  if (!app_) return;
  EngineKeyEvent event{keyCode, ENGINE_KEY_REPEAT, modifiers};
  app_->onKey(app_->context, &event);
  runPending();
}
void HeadlessEmbedder::touchDown(double x, double y, EnginePointerKind kind) {
  sendPointer(ENGINE_POINTER_DOWN, x, y, 1, 1, 0, 0, kind);
}
void HeadlessEmbedder::touchMove(double x, double y, EnginePointerKind kind) {
  sendPointer(ENGINE_POINTER_MOVE, x, y, 0, 0, 0, 0, kind);
}
void HeadlessEmbedder::touchUp(double x, double y, EnginePointerKind kind) {
  sendPointer(ENGINE_POINTER_UP, x, y, 1, 0, 0, 0, kind);
}
void HeadlessEmbedder::systemSettingsChanged() {
  if (!app_) return;
  app_->onSystemSettingsChanged(app_->context);
  runPending();
}
void HeadlessEmbedder::pressKey(int keyCode, std::uint32_t modifiers) {
  key(keyCode, true, modifiers);
  key(keyCode, false, modifiers);
}
void HeadlessEmbedder::typeText(const std::string& utf8) {
  if (!app_) return;
  app_->onText(app_->context, utf8.c_str());
  runPending();
}
void HeadlessEmbedder::focus(bool focused) {
  if (!app_) return;
  app_->onFocus(app_->context, focused ? 1 : 0);
  runPending();
}
bool HeadlessEmbedder::requestAccessibility() {
  if (!app_) return false;
  app_->onAccessibilityRequest(app_->context);
  runPending();
  return true;
}

bool HeadlessEmbedder::accessibilityAction(std::uint64_t nodeId, EngineAccessibilityAction action, const char* utf8,
                                           double number) {
  if (!app_) return false;
  // The callback answers 0 when it took the action. The answer is kept before tasks run, and they
  // may already change the tree.
  const bool taken = app_->onAccessibilityAction(app_->context, nodeId, action, utf8, number) == 0;
  runPending();
  return taken;
}

void HeadlessEmbedder::fontsChanged() {
  if (!app_) return;
  app_->onFontsChanged(app_->context);
  runPending();
}

void HeadlessEmbedder::addFontFile(const std::string& family, int weight, const std::string& path) {
  fontFiles_[{family, weight}] = path;
}

std::optional<std::string> HeadlessEmbedder::fontPath(const std::string& family, int weight) const {
  // An explicit file of the nearest weight in the family wins over the system.
  const std::string* best = nullptr;
  int bestDistance = 0;
  for (const auto& [key, path] : fontFiles_) {
    if (key.first != family) continue;
    int distance = std::abs(key.second - weight);
    // Asked for 500 with files of 400 and 700, this picks 400 (distance 100 against 200). On a tie
    // the lighter file wins, because the map is ordered by weight and a later entry must be
    // strictly nearer.
    if (!best || distance < bestDistance) {
      best = &path;
      bestDistance = distance;
    }
  }
  if (best) return *best;
  return systemFonts_.find(family, weight);
}

}  // namespace engine::headless
