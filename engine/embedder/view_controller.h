// ViewController: what the host holds. It owns the engine and the view, and takes both down
// together, the view first, so the application hears of the lost focus before it shuts down.
#pragma once

#include <embedder/embedded_engine.h>
#include <embedder/view_window.h>

#include <memory>

namespace engine::embedder {

class ViewController {
 public:
  // Throws EmbedderError; the engine is destroyed with the failed controller.
  ViewController(int width, int height, std::unique_ptr<EmbeddedEngine> engine);
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;
  ~ViewController();

  EmbeddedEngine& engine() { return *engine_; }
  ViewWindow& view() { return *view_; }

  // The top-level window's messages, before the host handles them. Returns true when handled.
  bool handleTopLevelMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
  void forceRedraw() { engine_->requestFrame(); }

 private:
  std::unique_ptr<EmbeddedEngine> engine_;
  std::unique_ptr<ViewWindow> view_;
};

}  // namespace engine::embedder
