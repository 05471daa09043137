// DemoApp: the probe application of the window tests, a small application with which the
// engine's embedders are tested with real input: a button that counts its clicks,
// a text field that echoes typed characters (with clipboard copy and paste), the Material icon
// font from the assets folder, and system text when the embedder has the fonts.
//
// With the argument "--shapes-only" it draws no system text, only shapes and the icon (whose
// font ships with the program), so that two embedders with different system fonts give the same
// pixels. With "--animate" it asks for a new frame from every frame, as a running animation does.
// Not a toolkit and not the agent: it draws by hand so that the tests see the embedder alone.
#pragma once

#include "demo_app_probe.h"

#include <graphics/canvas.h>
#include <graphics/surface.h>
#include <runtime/event_loop.h>
#include <runtime/task.h>
#include <runtime/task_scope.h>
#include <text/font_collection.h>
#include <text/glyph_cache.h>
#include <text/paragraph_layout.h>
#include <text/services_font_source.h>
#include <text/text_painter.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace demo {

class DemoApp final : public engine::InputSink {
 public:
  DemoApp(engine::EventLoop& loop, std::vector<std::string> arguments);
  ~DemoApp() override;

  // Starts what runs by itself: a round trip through a thread of its own and a timer.
  void start();
  void paint(int width, int height, double scale);
  // Presents these rectangles of the last frame, which it keeps whole.
  void present(std::span<const EngineRect> rects);
  void fillProbe(DemoAppProbe& probe) const;

  void onPointer(const EnginePointerEvent& event) override;
  void onKey(const EngineKeyEvent& event) override;
  void onText(const char* utf8) override;
  void onFocus(bool focused) override;
  void onFontsChanged() override;

 private:
  struct Fonts;

  engine::Task<void> recordThreads();
  // What a button of the real application does: an action that pauses before it acts.
  engine::Task<void> clickAction();
  void setCursor(EngineCursor cursor);
  void paste();
  void drawText(engine::gfx::Canvas& canvas);

  engine::EventLoop& loop_;
  std::vector<std::string> arguments_;
  bool shapesOnly_ = false;
  bool animate_ = false;
  std::unique_ptr<Fonts> fonts_;

  engine::gfx::Surface surface_;
  DemoAppProbe probe_{};
  double scale_ = 1.0;
  bool hovered_ = false;
  bool pressed_ = false;
  std::string text_;
  engine::TaskScope scope_;
};

}  // namespace demo
