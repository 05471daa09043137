/*
 * Binds a component tree to an event loop and paints it into one surface that is handed to the
 * embedder. The loop drives everything through the callbacks registered in the constructor; they
 * capture this, so the destructor has to withdraw them. Each painted frame stores the device
 * scale, and pointer input divides by it to reach the logical pixels that layout uses.
 */
#include "app.h"

#include <canvas.h>

#include <memory>

namespace engine::ui {

App::App(EventLoop& loop, ComponentRef root, UiOptions options)
    : loop_(loop), services_(loop, std::move(options)), tree_(services_, std::move(root)) {
  // Animations tick first, so that what they mark dirty is rebuilt within the same frame.
  rebuildStep_ = loop_.frames().addPreFrameStep([this] {
    services_.tickAnimations();
    tree_.rebuildDirty();
  });
  loop_.frames().setPainter([this](int width, int height, double scale) { paintFrame(width, height, scale); });
  loop_.setInputSink(this);
  loop_.frames().requestFrame();
}

App::~App() {
  loop_.setInputSink(nullptr);
  loop_.frames().setPainter(nullptr);
  loop_.frames().removePreFrameStep(rebuildStep_);
}

void App::paintFrame(int width, int height, double scale) {
  if (width <= 0 || height <= 0 || scale <= 0) return;
  // Layout works in logical pixels: a 1600 by 1200 frame at scale 2 is laid out as 800 by 600.
  tree_.layout({static_cast<float>(width / scale), static_cast<float>(height / scale)});
  // The canvas carries over between frames; it is made again when size or scale changes, or when
  // the check below dropped it.
  if (!canvas_ || surface_.width() != width || surface_.height() != height || scale != scale_) {
    surface_.resize(width, height);
    canvas_.emplace(surface_, static_cast<float>(scale));
  }
  scale_ = scale;
  gfx::Canvas& canvas = *canvas_;
  canvas.clear(services_.options().background);
  tree_.paint(canvas);
  if (canvas.unbalancedSaves() != 0) {
    // A component that saved without restoring would leave its clip on every later frame.
    loop_.log(ENGINE_LOG_ERROR, "a component left the canvas with unbalanced saves");
    canvas_.reset();
  }
  const EngineServices& s = loop_.services();
  if (s.presentFrame) {
    // Describes surface_ itself, which a later frame clears or resizes.
    EngineFrame frame{surface_.width(), surface_.height(), surface_.strideBytes(), surface_.bytes()};
    s.presentFrame(s.context, &frame);
  }
}

void App::onPointer(const EnginePointerEvent& event) {
  PointerEvent e;
  switch (event.phase) {
    case ENGINE_POINTER_MOVE:
      e.phase = PointerPhase::Move;
      break;
    case ENGINE_POINTER_DOWN:
      e.phase = PointerPhase::Down;
      break;
    case ENGINE_POINTER_UP:
      e.phase = PointerPhase::Up;
      break;
    case ENGINE_POINTER_LEAVE:
      e.phase = PointerPhase::Leave;
      break;
    case ENGINE_POINTER_WHEEL:
      e.phase = PointerPhase::Wheel;
      break;
    // An unknown phase is dropped, not delivered as some default one.
    default:
      return;
  }
  e.position = {static_cast<float>(event.x / scale_), static_cast<float>(event.y / scale_)};
  e.button = event.button;
  e.clickCount = event.clickCount;
  e.modifiers = event.modifiers;
  e.wheelLines = static_cast<float>(event.wheelDeltaY);
  tree_.dispatchPointer(e);
}

void App::onKey(const EngineKeyEvent& event) {
  // Any nonzero down counts as pressed.
  tree_.dispatchKey(KeyEvent{event.keyCode, event.down != 0, event.modifiers});
}

void App::onText(const char* utf8) {
  if (utf8) tree_.dispatchText(utf8);
}

void App::onFocus(bool focused) { tree_.focus().windowFocusChanged(focused); }

void App::onFontsChanged() {
  services_.reloadFonts();
  services_.requestFrame();
}

void runApp(ComponentRef root, UiOptions options) {
  EventLoop& loop = EventLoop::current();
  auto app = std::make_shared<App>(loop, std::move(root), std::move(options));
  // The loop owns the App through this step; the tree is disposed at shutdown, before the
  // layers below it go.
  loop.addShutdownStep([app]() mutable { app.reset(); });
}

}  // namespace engine::ui
