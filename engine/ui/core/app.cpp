#include <ui/core/app.h>

#include <ui/painting/forced_colors.h>
#include <ui/semantics/accessibility_export.h>

#include <memory>

namespace engine::ui {

App::App(EventLoop& loop, ComponentRef root, UiOptions options)
    : loop_(loop),
      services_(loop, std::move(options)),
      tree_(services_, std::move(root)),
      painter_(services_.options().tintRepaints || repaintTintRequested()) {
  rebuildStep_ =
      loop_.frames().addPreFrameStep([this] { tree_.rebuildForFrame([this] { services_.tickAnimations(); }); });
  loop_.frames().setPainter([this](int width, int height, double scale) { paintFrame(width, height, scale); });
  loop_.frames().setRepainter([this](std::span<const EngineRect> rects) { repaintLost(rects); });
  loop_.setInputSink(this);
  loop_.frames().requestFrame();
}

App::~App() {
  loop_.setInputSink(nullptr);
  loop_.frames().setPainter(nullptr);
  loop_.frames().setRepainter(nullptr);
  loop_.frames().removePreFrameStep(rebuildStep_);
}

void App::paintFrame(int width, int height, double scale) {
  if (width <= 0 || height <= 0 || scale <= 0) return;
  tree_.layout({static_cast<float>(width / scale), static_cast<float>(height / scale)});
  scale_ = scale;
  const FramePainter::Painted painted = painter_.paint(
      tree_, width, height, static_cast<float>(scale), background(),
      [this](const gfx::Surface& band, std::span<const gfx::PixelRect> pieces) { present(band, pieces); });
  if (painted.unbalancedSaves) {
    // A component that saved without restoring would leave its clip on the rest of the frame.
    loop_.log(ENGINE_LOG_ERROR, "a component left the canvas with unbalanced saves");
  }
  if (painter_.wantsFollowUpFrame()) services_.requestFrame();
  if (accessibility_) sendAccessibility(scale);
}

Color App::background() const {
  const SystemColors* forcedColors = forced::colorsOf(services_);
  return forcedColors ? forcedColors->window : services_.options().background;
}

void App::repaintLost(std::span<const EngineRect> rects) {
  lost_.clear();
  for (const EngineRect& r : rects) lost_.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
  const bool painted = painter_.repaint(
      tree_, lost_, background(),
      [this](const gfx::Surface& band, std::span<const gfx::PixelRect> pieces) { present(band, pieces); });
  // No frame yet: the first one paints everything.
  if (!painted) services_.requestFrame();
}

void App::sendAccessibility(double scale) {
  // Bounds cross in device pixels: a new scale moves every one of them.
  if (scale != accessibilityScale_) accessibility_->resendWhole();
  accessibilityScale_ = scale;
  const AccessibilityUpdate update = accessibility_->update();
  if (!update.empty()) sendAccessibilityUpdate(loop_.services(), update, scale);
}

void App::onAccessibilityRequest() {
  // Built only now, the first time an assistive client asks; asked again, sent whole again.
  if (!accessibility_) accessibility_ = std::make_unique<AccessibilityTree>(tree_);
  accessibility_->resendWhole();
  services_.requestFrame();
}

bool App::onAccessibilityAction(std::uint64_t nodeId, EngineAccessibilityAction action, const char* utf8,
                                double number) {
  if (!accessibility_) return false;
  // Offsets cross in device pixels, as the bounds do; a step is a step at any scale.
  if (action == ENGINE_A11Y_ACTION_SCROLL_TO) number /= scale_ > 0 ? scale_ : 1.0;
  return accessibility_->perform(nodeId, action, utf8 ? std::string(utf8) : std::string(), static_cast<float>(number));
}

void App::present(const gfx::Surface& band, std::span<const gfx::PixelRect> pieces) {
  pieces_.clear();
  for (const gfx::PixelRect& p : pieces) pieces_.push_back({p.x0, p.y0, p.width(), p.height()});
  const EngineFrameRows rows{band.firstRow(), band.rowCount(), band.strideBytes(), band.bytes()};
  const EngineServices& s = loop_.services();
  s.presentFrame(s.context, band.width(), band.height(), &rows, pieces_.data(), static_cast<int32_t>(pieces_.size()));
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
    default:
      return;
  }
  e.position = {static_cast<float>(event.x / scale_), static_cast<float>(event.y / scale_)};
  e.button = event.button;
  e.clickCount = event.clickCount;
  e.modifiers = event.modifiers;
  e.wheelLines = static_cast<float>(event.wheelDeltaY);
  if (event.kind == ENGINE_POINTER_KIND_TOUCH) e.kind = PointerKind::Touch;
  if (event.kind == ENGINE_POINTER_KIND_PEN) e.kind = PointerKind::Pen;
  tree_.dispatchPointer(e);
}

void App::onKey(const EngineKeyEvent& event) {
  tree_.dispatchKey(KeyEvent{event.keyCode, event.down != 0, event.modifiers, event.down == ENGINE_KEY_REPEAT});
}

void App::onText(const char* utf8) {
  if (utf8) tree_.dispatchText(utf8);
}

void App::onFocus(bool focused) { tree_.focus().windowFocusChanged(focused); }

void App::onFontsChanged() {
  services_.reloadFonts();
  painter_.invalidate();
  services_.requestFrame();
}

void App::onSystemSettingsChanged() {
  if (!services_.refreshSystemSettings()) return;
  // Colours and the caret are read in builds all over the tree: every place builds again, and
  // the whole frame is painted anew.
  tree_.rebuildEverything();
  painter_.invalidate();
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
