#include <embedder/embedded_engine.h>

#include <abi/version_refusal.h>
#include <base/utf16.h>
#include <embedder/clipboard.h>
#include <embedder/diagnostics.h>
#include <embedder/display_refresh.h>
#include <embedder/embedder_error.h>
#include <embedder/gdi_font_loader.h>
#include <embedder/project_paths.h>
#include <embedder/system_settings_reader.h>

#include <utility>

namespace engine::embedder {

namespace {

EmbeddedEngine& engineOf(void* context) { return *static_cast<EmbeddedEngine*>(context); }

// A blob's bytes, which a font file shares with every other blob lent for it.
struct ByteBlob {
  FontFileBytes bytes;
};

void fillBlob(EngineBlob* out, FontFileBytes bytes) {
  auto* blob = new ByteBlob{std::move(bytes)};
  out->data = blob->bytes->data();
  out->size = blob->bytes->size();
  out->owner = blob;
}

const char* levelName(EngineLogLevel level) {
  switch (level) {
    case ENGINE_LOG_WARNING:
      return "warning";
    case ENGINE_LOG_ERROR:
      return "error";
    case ENGINE_LOG_INFO:
    default:
      return "info";
  }
}

std::wstring orEmpty(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(); }

}  // namespace

EmbeddedEngine::EmbeddedEngine() : loop_(std::make_unique<LoopWindow>(*this)), services_(makeServices(this)) {}

std::unique_ptr<EmbeddedEngine> EmbeddedEngine::create(const UiEngineProject& project) {
  if (project.size < sizeof(UiEngineProject)) throw EmbedderError("the project description is from another version");
  if (!project.applicationLibraryPath || !*project.applicationLibraryPath) {
    throw EmbedderError("the project names no application library");
  }
  for (int32_t option : project.engineOptions) {
    if (option != 0) throw EmbedderError("unknown engine option " + std::to_string(option));
  }
  if (project.entryPointArgumentCount < 0 || (project.entryPointArgumentCount > 0 && !project.entryPointArguments)) {
    throw EmbedderError("the project's entry arguments are malformed");
  }

  const std::wstring base = executableDirectory();
  const std::wstring libraryPath = resolveProjectPath(project.applicationLibraryPath, base);

  std::unique_ptr<EmbeddedEngine> engine(new EmbeddedEngine());
  engine->assetsPath_ = base::wideToUtf8(resolveProjectPath(orEmpty(project.assetsPath), base)).text;
  for (int32_t i = 0; i < project.entryPointArgumentCount; ++i) {
    const char* argument = project.entryPointArguments[i];
    engine->arguments_.emplace_back(argument ? argument : "");
  }
  engine->library_ = AppLibrary::load(libraryPath, project.entryPointName ? project.entryPointName : "");

  EngineAppCallbacks callbacks{};
  const int32_t refused = engine->library_.bind()(&engine->services_, &callbacks);
  // Nothing more of a library of another version is read or called: its tables are laid out
  // otherwise, whatever it answered.
  if (callbacks.version != ENGINE_APP_ABI_VERSION) throw EmbedderError(abi::versionRefusal(callbacks.version));
  if (refused != 0) throw EmbedderError("the application library refused the engine's services");
  engine->app_ = callbacks;
  engine->bound_ = true;

  // The pointer list is built here from the engine's own copy: the host frees its list as soon
  // as creation returns, and the entry may keep what it is given.
  std::vector<const char*> argv;
  for (const auto& argument : engine->arguments_) argv.push_back(argument.c_str());
  const int32_t status =
      engine->library_.entry()(static_cast<int32_t>(argv.size()), argv.empty() ? nullptr : argv.data());
  if (status != 0) {
    throw EmbedderError("the application's entry \"" + engine->library_.entryName() + "\" failed with status " +
                        std::to_string(status));
  }
  return engine;
}

EmbeddedEngine::~EmbeddedEngine() {
  view_ = nullptr;
  if (bound_) app_.onShutdown(app_.context);
  // The application has closed its side; what is still queued only needs freeing.
  loop_->close();
  loop_.reset();
}

void EmbeddedEngine::attachView(ViewWindow* view) {
  // Providers handed out for the old view answer that they are gone.
  if (view != view_) accessibility_.reset();
  view_ = view;
  if (view_) {
    view_->setTextInputCaret(textInputCaret_ ? &*textInputCaret_ : nullptr);
    requestFrame();
  }
}

LRESULT EmbeddedEngine::accessibilityRoot(HWND, WPARAM wparam, LPARAM lparam) {
  AccessibilityBridge* bridge = accessibility();
  return bridge ? bridge->rootObject(wparam, lparam) : 0;
}

AccessibilityBridge* EmbeddedEngine::accessibility() {
  if (!view_) return nullptr;
  if (!accessibility_) {
    accessibility_ = std::make_unique<AccessibilityBridge>(
        view_->handle(), [this](std::uint64_t id, EngineAccessibilityAction action, const char* utf8, double number) {
          return app_.onAccessibilityAction(app_.context, id, action, utf8, number) == 0;
        });
    app_.onAccessibilityRequest(app_.context);
  }
  return accessibility_.get();
}

void EmbeddedEngine::setNextFrameCallback(UiEngineNextFrameCallback callback, void* userData) {
  nextFrame_ = callback;
  nextFrameUserData_ = userData;
}

void EmbeddedEngine::reloadSystemFonts() {
  // The engine keeps no faces of its own, only what it lent and is still held; the application's
  // text engine drops its faces here and asks again, of GDI afresh, on the frame that follows.
  systemFonts_.clear();
  app_.onFontsChanged(app_.context);
  requestFrame();
}

void EmbeddedEngine::systemSettingsChanged() { app_.onSystemSettingsChanged(app_.context); }

void EmbeddedEngine::wakeDue() {
  inWake_ = true;
  app_.onWake(app_.context);
  inWake_ = false;
  // What the timers asked for (a caret's blink, an animation's step) is made as they return,
  // without another message in between.
  if (frameWanted_ && !frameTimerArmed_) frameDue();
}

void EmbeddedEngine::requestFrame() {
  frameWanted_ = true;
  // Asked while a frame is made (an animation's next step): scheduled once it is done.
  if (!producingFrame_) scheduleFrame();
}

void EmbeddedEngine::scheduleFrame(bool afterFrame) {
  if (frameTimerArmed_) return;  // the next period's frame takes this request too
  const std::int64_t now = loop_->nowMicros();
  if (!pacer_.mayStart(now)) {
    followViewDisplay();
    frameTimerArmed_ = true;
    loop_->scheduleFrameTimer(pacer_.nextPeriodStart(now));
    return;
  }
  if (inWake_) return;  // made as the timers return (wakeDue)
  if (afterFrame && view_ && view_->showing()) {
    // Frames late already, one after the other: a paint comes only once the input that arrived
    // meanwhile has been handled, where a posted message would come before it.
    view_->requestPaint();
  } else {
    loop_->requestFrame();
  }
}

void EmbeddedEngine::followViewDisplay() {
  if (!view_) return;
  // MonitorFromWindow is cheap; the mode is read only when the view is on another display.
  const HMONITOR monitor = monitorOf(view_->handle());
  if (monitor == paceMonitor_) return;
  paceMonitor_ = monitor;
  pacer_.setRefreshRate(refreshRateOf(monitor));
}

void EmbeddedEngine::frameTimerDue() {
  frameTimerArmed_ = false;
  // Its period has come: made now, rather than asked for with another message.
  if (frameWanted_) frameDue();
}

void EmbeddedEngine::paintDone() {
  // A frame asked for while this one was made was asked for before BeginPaint validated the
  // view; when its period has come already (a slow frame), it is asked for again now.
  if (frameWanted_) scheduleFrame(true);
}

void EmbeddedEngine::frameDue() {
  loop_->runWakeIfDue();
  // Both ways of asking may be on their way for one request; the first to arrive makes the frame.
  if (!frameWanted_ || !view_) return;
  const SIZE size = view_->size();
  if (size.cx <= 0 || size.cy <= 0) return;
  const std::int64_t now = loop_->nowMicros();
  // A paint the system sent for its own reasons (the view uncovered) shows the last frame; the
  // wanted one keeps its period.
  if (!pacer_.mayStart(now)) {
    scheduleFrame();
    return;
  }
  pacer_.frameStarted(now);
  ++framesStarted_;
  frameWanted_ = false;
  producingFrame_ = true;
  presentedDuringFrame_ = false;
  app_.onFrame(app_.context, size.cx, size.cy, view_->dpi() / 96.0);
  producingFrame_ = false;
  if (frameWanted_) scheduleFrame(true);
  // Called here, outside the application's frame callback: the host's callback shows its
  // window, which sends focus and size messages that must not re-enter the application.
  // A frame that changed nothing presents nothing: what is on screen is that frame.
  if (presentedDuringFrame_ || presentedOnce_) fireNextFrameCallback();
}

void EmbeddedEngine::framePresented() { fireNextFrameCallback(); }

void EmbeddedEngine::repaint(std::span<const EngineRect> rects) {
  if (!rects.empty()) app_.onRepaint(app_.context, rects.data(), static_cast<int32_t>(rects.size()));
}

void EmbeddedEngine::present(int width, int height, const EngineFrameRows& rows, std::span<const EngineRect> rects) {
  if (!view_) return;
  view_->present(width, height, rows, rects);
  presentedOnce_ = true;
  if (producingFrame_) {
    presentedDuringFrame_ = true;
  } else if (nextFrame_) {
    loop_->notifyFramePresented();
  }
}

void EmbeddedEngine::fireNextFrameCallback() {
  // Taken out before the call: the callback may set the next one.
  auto callback = std::exchange(nextFrame_, nullptr);
  void* userData = std::exchange(nextFrameUserData_, nullptr);
  if (callback) callback(userData);
}

void EmbeddedEngine::pointer(const EnginePointerEvent& event) { app_.onPointer(app_.context, &event); }
void EmbeddedEngine::key(const EngineKeyEvent& event) { app_.onKey(app_.context, &event); }
void EmbeddedEngine::text(const char* utf8) { app_.onText(app_.context, utf8); }
void EmbeddedEngine::focus(bool focused) { app_.onFocus(app_.context, focused ? 1 : 0); }

EngineServices EmbeddedEngine::makeServices(EmbeddedEngine* owner) {
  EngineServices s{};
  s.version = ENGINE_APP_ABI_VERSION;
  s.context = owner;
  s.postTask = [](void* context, EngineTaskFunction run, void* data) { engineOf(context).loop_->postTask(run, data); };
  s.nowMicros = [](void* context) -> int64_t { return engineOf(context).loop_->nowMicros(); };
  s.scheduleWake = [](void* context, int64_t atMicros) { engineOf(context).loop_->scheduleWake(atMicros); };
  s.requestFrame = [](void* context) { engineOf(context).requestFrame(); };
  s.presentFrame = [](void* context, int32_t width, int32_t height, const EngineFrameRows* rows,
                      const EngineRect* rects, int32_t count) {
    if (rows)
      engineOf(context).present(width, height, *rows,
                                {rects, rects && count > 0 ? static_cast<std::size_t>(count) : 0u});
  };
  s.updateAccessibility = [](void* context, const EngineAccessibilityUpdate* update) {
    EmbeddedEngine& engine = engineOf(context);
    if (update && engine.accessibility_) engine.accessibility_->apply(*update);
  };
  s.loadSystemFont = [](void* context, const char* family, int32_t weight, int32_t italic, EngineBlob* out) -> int32_t {
    if (!out) return 1;
    auto font = loadSystemFontData(base::utf8ToWide(family ? family : "").text, weight, italic != 0,
                                   &engineOf(context).systemFonts_);
    if (!font) return 1;
    fillBlob(out, std::move(font->bytes));
    return 0;
  };
  s.releaseBlob = [](void*, EngineBlob* blob) {
    if (!blob) return;
    delete static_cast<ByteBlob*>(blob->owner);
    *blob = EngineBlob{};
  };
  s.assetsPath = [](void* context) -> const char* { return engineOf(context).assetsPath_.c_str(); };
  s.getClipboardText = [](void* context, EngineBlob* out) -> int32_t {
    if (!out) return 1;
    auto text = readClipboardText(engineOf(context).loopWindow());
    if (!text) return 1;
    fillBlob(out, holdBytes(std::vector<std::uint8_t>(text->begin(), text->end())));
    return 0;
  };
  s.setClipboardText = [](void* context, const char* utf8) {
    writeClipboardText(engineOf(context).loopWindow(), utf8 ? utf8 : "");
  };
  s.setCursor = [](void* context, EngineCursor cursor) {
    auto& engine = engineOf(context);
    engine.cursor_ = cursor;
    if (engine.view_) engine.view_->refreshCursor();
  };
  s.systemSettings = [](void*, EngineSystemSettings* out) -> int32_t { return readSystemSettings(out); };
  s.setTextInputCaret = [](void* context, const EngineRect* caret) {
    auto& engine = engineOf(context);
    engine.textInputCaret_ = caret ? std::optional<EngineRect>(*caret) : std::nullopt;
    if (engine.view_) engine.view_->setTextInputCaret(caret);
  };
  s.log = [](void*, EngineLogLevel level, const char* utf8) {
    writeDiagnosticLine(std::string("app ") + levelName(level) + ": " + (utf8 ? utf8 : ""));
  };
  return s;
}

}  // namespace engine::embedder
