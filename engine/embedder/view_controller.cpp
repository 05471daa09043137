#include <embedder/view_controller.h>

#include <embedder/embedder_error.h>
#include <embedder/system_settings_reader.h>

namespace engine::embedder {

ViewController::ViewController(int width, int height, std::unique_ptr<EmbeddedEngine> engine)
    : engine_(std::move(engine)) {
  if (width <= 0 || height <= 0) {
    throw EmbedderError("the view size " + std::to_string(width) + " x " + std::to_string(height) + " is empty");
  }
  view_ = std::make_unique<ViewWindow>(*engine_, engine_->loopWindow(), width, height);
  engine_->attachView(view_.get());
}

ViewController::~ViewController() {
  // Detached first, so nothing the application does while the view goes (it hears of the lost
  // focus) reaches a half-destroyed view.
  engine_->attachView(nullptr);
  view_.reset();
  engine_.reset();
}

bool ViewController::handleTopLevelMessage(HWND, UINT message, WPARAM wparam, LPARAM, LRESULT& result) {
  result = 0;
  if (message == WM_DISPLAYCHANGE) engine_->displayChanged();
  if (message == WM_DPICHANGED) {
    // Both halves of wparam carry the new DPI. The resize to the suggested rectangle stays the
    // host's, so the message is not reported handled; the resize's WM_SIZE brings the frame.
    view_->setDpi(HIWORD(wparam));
  }
  // Told only to top-level windows. Not handled: the host's own handling (its title bar's theme)
  // still sees it.
  if (announcesSettingsChange(message)) engine_->systemSettingsChanged();
  return false;
}

}  // namespace engine::embedder
