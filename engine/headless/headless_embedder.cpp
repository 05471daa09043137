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

HeadlessEmbedder& self(void* context) { return *static_cast<HeadlessEmbedder*>(context); }

struct FileBlob {
  std::vector<std::uint8_t> bytes;
};

}  // namespace

HeadlessEmbedder::HeadlessEmbedder(HeadlessOptions options)
    : options_(std::move(options)), services_(makeServices(this)) {}

HeadlessEmbedder::~HeadlessEmbedder() {
  shutdown();
  std::deque<PostedTask> left;
  {
    std::lock_guard lock(mutex_);
    left.swap(tasks_);
  }
  for (auto& task : left) task.run(task.data, ENGINE_TASK_DISCARD);
}

void HeadlessEmbedder::attach(const EngineAppCallbacks& callbacks) { app_ = callbacks; }

bool HeadlessEmbedder::bind(EngineAppBindFunction bind) {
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
  attach(callbacks);
  return true;
}

void HeadlessEmbedder::shutdown() {
  if (!app_ || shutDown_) return;
  checkLentFrame();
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
    embedder.posted_.notify_all();
  };
  s.nowMicros = [](void* context) -> int64_t { return self(context).now_.count(); };
  s.scheduleWake = [](void* context, int64_t atMicros) { self(context).wakeAt_ = std::chrono::microseconds(atMicros); };
  s.requestFrame = [](void* context) { self(context).frameRequested_ = true; };
  s.presentFrame = [](void* context, const EngineFrame* frame, const EngineRect* rects, int32_t count) {
    if (!frame) return;
    auto& embedder = self(context);
    embedder.present(*frame, {rects, rects && count > 0 ? static_cast<std::size_t>(count) : 0u});
    embedder.lent_ = *frame;
  };
  // The copy of every frame is kept anyway (lastFrame); only the check of the lent one ends.
  s.endFrameLoan = [](void* context) {
    auto& embedder = self(context);
    embedder.checkLentFrame();
    embedder.lent_ = EngineFrame{};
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
    auto* blob = new FileBlob{std::move(read.bytes)};
    out->data = blob->bytes.data();
    out->size = blob->bytes.size();
    out->owner = blob;
    return 0;
  };
  s.releaseBlob = [](void*, EngineBlob* blob) {
    delete static_cast<FileBlob*>(blob->owner);
    *blob = EngineBlob{};
  };
  s.assetsPath = [](void* context) -> const char* { return self(context).options_.assetsPath.c_str(); };
  s.getClipboardText = [](void* context, EngineBlob* out) -> int32_t {
    const std::string& text = self(context).clipboard;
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
  task.run(task.data, ENGINE_TASK_RUN);
  return true;
}

bool HeadlessEmbedder::runDueWake() {
  if (!wakeAt_ || *wakeAt_ > now_ || !app_) return false;
  wakeAt_.reset();
  app_->onWake(app_->context);
  return true;
}

void HeadlessEmbedder::runPending() {
  while (runOnePosted() || runDueWake()) {
  }
}

void HeadlessEmbedder::advance(std::chrono::microseconds duration) {
  const auto target = now_ + duration;
  runPending();
  while (wakeAt_ && *wakeAt_ <= target) {
    now_ = std::max(now_, *wakeAt_);
    runPending();
  }
  now_ = target;
  runPending();
}

bool HeadlessEmbedder::runUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeLimit) {
  const auto deadline = std::chrono::steady_clock::now() + realTimeLimit;
  for (;;) {
    runPending();
    if (done()) return true;
    std::unique_lock lock(mutex_);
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

void HeadlessEmbedder::present(const EngineFrame& frame, std::span<const EngineRect> damage) {
  lent_ = EngineFrame{};
  if (frame.width <= 0 || frame.height <= 0 || !frame.pixels) return;
  const bool whole = damage.empty() || frame.width != lastFrameWidth_ || frame.height != lastFrameHeight_;
  lastDamage_.clear();
  if (whole) {
    lastFrameWidth_ = frame.width;
    lastFrameHeight_ = frame.height;
    constexpr std::size_t kPage = 4096;
    const std::size_t bytes = static_cast<std::size_t>(frame.width) * frame.height * 4;
    lastFrameStorage_.resize(bytes + kPage);
    const std::size_t framePhase = reinterpret_cast<std::uintptr_t>(frame.pixels) % kPage;
    const std::size_t storagePhase = reinterpret_cast<std::uintptr_t>(lastFrameStorage_.data()) % kPage;
    const std::size_t start = (framePhase + kPage / 2 + kPage - storagePhase) % kPage;
    lastFrame_ = std::span(lastFrameStorage_).subspan(start, bytes);
    lastDamage_.push_back({0, 0, frame.width, frame.height});
  } else {
    // Only the damaged rectangles are taken: what lies outside them must already be right in
    // the captured image, and a test comparing it with a whole repaint would see it if not.
    for (const EngineRect& r : damage) {
      const int x0 = std::clamp(r.x, 0, frame.width), y0 = std::clamp(r.y, 0, frame.height);
      const int x1 = std::clamp(r.x + std::max(r.width, 0), x0, frame.width);
      const int y1 = std::clamp(r.y + std::max(r.height, 0), y0, frame.height);
      if (x0 < x1 && y0 < y1) lastDamage_.push_back({x0, y0, x1 - x0, y1 - y0});
    }
  }
  for (const EngineRect& r : lastDamage_) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      std::memcpy(lastFrame_.data() + (static_cast<std::size_t>(y) * frame.width + r.x) * 4,
                  frame.pixels + static_cast<std::size_t>(y) * frame.strideBytes + static_cast<std::size_t>(r.x) * 4,
                  static_cast<std::size_t>(r.width) * 4);
    }
  }
  ++framesPresented_;
}

void HeadlessEmbedder::checkLentFrame() {
  if (!options_.checkLentFrames || !lent_.pixels || lent_.width != lastFrameWidth_ || lent_.height != lastFrameHeight_)
    return;
  const std::size_t rowBytes = static_cast<std::size_t>(lent_.width) * 4;
  for (int y = 0; y < lent_.height; ++y) {
    if (std::memcmp(lent_.pixels + static_cast<std::size_t>(y) * lent_.strideBytes, lastFrame_.data() + y * rowBytes,
                    rowBytes) != 0) {
      ++lentFrameChanges_;
      return;
    }
  }
}

bool HeadlessEmbedder::pumpFrame(bool force) {
  runPending();
  checkLentFrame();
  if (!app_ || (!frameRequested_ && !force)) return false;
  frameRequested_ = false;
  app_->onFrame(app_->context, deviceWidth(), deviceHeight(), options_.scale);
  return true;
}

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
    if (!best || distance < bestDistance) {
      best = &path;
      bestDistance = distance;
    }
  }
  if (best) return *best;
  return systemFonts_.find(family, weight);
}

}  // namespace engine::headless
