// App: a component tree bound to the event loop: it rebuilds what changed before each frame,
// lays out what changed, repaints what changed at the frame's size and device scale
// (frame_painter.h), presents it band by band as the pieces that changed (nothing at all when
// nothing did), paints again what the screen lost, and turns the embedder's input into events
// for the tree.
//
// runApp(root) is the application's entry point into the UI: it binds to the loop of the
// calling thread and keeps the App until the loop shuts down, when the tree is disposed.
// Tests construct an App directly on a headless loop, and reach its tree to query semantics.
#pragma once

#include <ui/core/component.h>
#include <ui/core/frame_painter.h>
#include <ui/core/tree.h>
#include <ui/core/ui_services.h>
#include <ui/semantics/accessibility_tree.h>

#include <graphics/surface.h>
#include <runtime/event_loop.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine::ui {

class App final : public InputSink {
 public:
  App(EventLoop& loop, ComponentRef root, UiOptions options = {});
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  Tree& tree() { return tree_; }
  UiServices& services() { return services_; }
  SemanticsSnapshot semantics() const { return tree_.semantics(); }
  // Device pixels per logical pixel of the last frame.
  double scale() const { return scale_; }
  // Paints and presents the whole of the next frame, as the first one is.
  void repaintWhole() {
    painter_.invalidate();
    services_.requestFrame();
  }
  // The size of the last frame painted (device pixels).
  int frameWidth() const { return painter_.width(); }
  int frameHeight() const { return painter_.height(); }
  // The memory frames are painted in, a band of rows at a time.
  const gfx::Surface& paintBand() const { return painter_.band(); }
  // The last frame's record of its drawing calls (frame_painter.h).
  const gfx::PaintRecord& paintRecord() const { return painter_.record(); }

  // InputSink
  void onPointer(const EnginePointerEvent& event) override;
  void onKey(const EngineKeyEvent& event) override;
  void onText(const char* utf8) override;
  void onFocus(bool focused) override;
  void onFontsChanged() override;
  void onSystemSettingsChanged() override;
  void onAccessibilityRequest() override;
  bool onAccessibilityAction(std::uint64_t nodeId, EngineAccessibilityAction action, const char* utf8,
                             double number) override;
  // The accessibility tree, once an assistive client has asked for it; null before.
  AccessibilityTree* accessibility() { return accessibility_.get(); }

 private:
  void paintFrame(int width, int height, double scale);
  Color background() const;
  void repaintLost(std::span<const EngineRect> rects);
  // Presents the pieces of one band.
  void present(const gfx::Surface& band, std::span<const gfx::PixelRect> pieces);
  void sendAccessibility(double scale);

  EventLoop& loop_;
  UiServices services_;
  Tree tree_;
  FramePainter painter_;
  std::vector<EngineRect> pieces_;
  std::vector<gfx::PixelRect> lost_;
  std::size_t rebuildStep_ = 0;
  double scale_ = 1.0;
  std::unique_ptr<AccessibilityTree> accessibility_;
  double accessibilityScale_ = 0;
};

// Runs root as the application's UI on the current thread's loop, until shutdown.
void runApp(ComponentRef root, UiOptions options = {});

}  // namespace engine::ui
