// DemoScene: a fixed picture of what the agent's screen is made of (shadowed panels, French
// text, icons in the three Material styles), drawn straight onto a canvas.
//
// It stands in for the real screen in `./x run` until the agent exists, and it is the
// representative frame that the drawing benchmark measures: ten panels, sixty lines of text,
// ten icons. Text is laid out once per size; painting a frame again allocates nothing.
#pragma once

#include "canvas.h"
#include "font_collection.h"
#include "glyph_cache.h"
#include "paragraph_layout.h"
#include "text_painter.h"

#include <vector>

namespace tools {

class DemoScene {
 public:
  static constexpr int kPanels = 10;
  static constexpr int kLinesPerPanel = 6;

  // The collection must outlive the scene.
  explicit DemoScene(engine::text::FontCollection& fonts);

  // Lays out for a logical size when it differs from the last one, then paints.
  void paint(engine::gfx::Canvas& canvas, engine::gfx::Size logicalSize);

 private:
  struct Panel {
    engine::gfx::Rect frame;
    engine::text::ParagraphLayout title;
    std::vector<engine::text::ParagraphLayout> lines;
    const engine::text::FontFace* iconFace = nullptr;
    char32_t icon = 0;
  };

  void layout(engine::gfx::Size logicalSize);
  void paintAppBar(engine::gfx::Canvas& canvas);
  void paintPanel(engine::gfx::Canvas& canvas, const Panel& panel);

  engine::text::FontCollection& fonts_;
  engine::text::GlyphCache glyphs_;
  engine::text::TextPainter painter_{glyphs_};
  engine::gfx::Size laidOutFor_{-1, -1};
  engine::text::ParagraphLayout brand_;
  engine::text::ParagraphLayout heading_;
  std::vector<Panel> panels_;
};

}  // namespace tools
