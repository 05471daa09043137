/*
 * Lays out and paints one line of text with its selection and caret, and maps between window
 * positions and text offsets. Layout leaves the paragraph and the sideways scroll in the
 * LineGeometry the component refers to; paint and the mapping methods read them there, so layout
 * has to come first. While mounted, the node registers itself in that geometry, which gives the
 * mappings their place in the window.
 */
#include <ui/text_entry/editable_line.h>

#include <ui/core/node.h>
#include <ui/core/ui_services.h>
#include <ui/painting/forced_colors.h>

#include <graphics/canvas.h>

#include <algorithm>

namespace engine::ui {

std::size_t LineGeometry::shownOffsetAt(Point window) const {
  if (!node) return 0;
  const Point origin = node->globalOrigin();
  // With the box at x 20 and scrollX 30, a press at 25 falls at 35 in the paragraph.
  return paragraph.offsetAt({window.x - origin.x + scrollX, window.y - origin.y});
}

Point LineGeometry::caretBottomAt(std::size_t shownOffset) const {
  if (!node) return {};
  const Rect box = node->globalRect();
  const float x = std::clamp(paragraph.xForOffset(shownOffset) - scrollX, 0.f, box.width);
  return {box.x + x, box.bottom()};
}

Rect LineGeometry::caretAt(std::size_t shownOffset) const {
  if (!node) return {};
  const Rect box = node->globalRect();
  return {box.x + paragraph.xForOffset(shownOffset) - scrollX, box.y, 0, box.height};
}

namespace {

// Colour stays out of this: it goes to drawParagraph at paint, so a new colour alone needs no new
// paragraph layout.
bool sameLayoutStyle(const text::TextStyle& a, const text::TextStyle& b) {
  return a.family == b.family && a.weight == b.weight && a.size == b.size && a.letterSpacing == b.letterSpacing &&
         a.lineHeight == b.lineHeight;
}

class EditableLineNode final : public NodeFor<EditableLine> {
 protected:
  void didMount() override { config().geometry.node = this; }
  void didUpdate(const Component& old) override {
    auto& previous = static_cast<const EditableLine&>(old).geometry;
    // A rebuild may bring another geometry. The old one is cleared only if it still points here,
    // as another node may have registered in it since.
    if (previous.node == this) previous.node = nullptr;
    config().geometry.node = this;
  }
  void willUnmount() override {
    if (config().geometry.node == this) config().geometry.node = nullptr;
  }

  Size performLayout(const Constraints& c) override {
    LineGeometry& g = config().geometry;
    const TextStyle resolved = config().style.over(defaultTextStyleOf(*this));
    color_ = resolved.colorOrBlack();
    const text::TextStyle style = resolved.forLayout();
    // The laidOut flag matters for empty text, which equals a fresh geometry's laidText before any
    // layout has run.
    if (!g.laidOut || g.laidGeneration != services().fontGeneration() || g.laidText != config().shown ||
        !sameLayoutStyle(g.laidStyle, style)) {
      g.paragraph.layout(services().fonts(), config().shown, style);
      g.laidOut = true;
      g.laidGeneration = services().fontGeneration();
      g.laidText = config().shown;
      g.laidStyle = style;
    }
    const float caretRoom = config().caretWidth;
    const float width = c.boundedWidth() ? c.maxWidth : g.paragraph.width() + caretRoom;
    const Size size = c.constrain({width, g.paragraph.lineHeight()});

    // Keep the caret in view, and never leave empty room at the end while text is hidden at
    // the start (after a deletion the text slides back).
    const float caretX = g.paragraph.xForOffset(config().selection.extent);
    const float maxScroll = std::max(0.f, g.paragraph.width() + caretRoom - size.width);
    if (!config().focused) {
      g.scrollX = 0;
    } else {
      // With text 300 wide, a caret of 2 and a box of 100, a caret at 300 scrolls to 202, also
      // maxScroll, and shows at 98, whole inside the box.
      if (caretX - g.scrollX > size.width - caretRoom) g.scrollX = caretX - size.width + caretRoom;
      if (caretX < g.scrollX) g.scrollX = caretX;
    }
    // If that text shrinks to 150 with the caret at its end, the line above gives 150 and this
    // clamp 52, so the text fills the box again.
    g.scrollX = std::clamp(g.scrollX, 0.f, maxScroll);
    return size;
  }

 public:
  void paint(PaintContext& context) override {
    const EditableLine& line = config();
    const LineGeometry& g = line.geometry;
    gfx::Canvas& canvas = context.canvas;
    const Rect box = globalRect();
    const float left = box.x - g.scrollX;
    canvas.save();
    // The caret at the right edge stays whole; anything further is cut.
    const float caretWidth = line.caretWidth;
    canvas.clipRect({box.x - caretWidth, box.y, box.width + 2 * caretWidth, box.height});
    const SystemColors* forcedColors = forced::colorsOf(context.services);
    const Color ink = forcedColors ? forced::ink(*forcedColors, color_) : color_;
    std::optional<Rect> selected;
    if (line.focused && !line.selection.collapsed()) {
      const float x0 = g.paragraph.xForOffset(line.selection.start());
      const float x1 = g.paragraph.xForOffset(line.selection.end());
      selected = Rect{left + x0, box.y, x1 - x0, box.height};
      canvas.fillRect(*selected, forcedColors ? forcedColors->highlight : line.selectionColor);
    }
    context.services.textPainter().drawParagraph(canvas, g.paragraph, {left, box.y}, ink);
    if (forcedColors && selected) {
      // Selected text in the highlight's own text colour, which is what reads on it.
      canvas.save();
      // The whole paragraph is drawn again at the same origin and cut to the selection, so the
      // glyphs land exactly on those beneath.
      canvas.clipRect(*selected);
      context.services.textPainter().drawParagraph(canvas, g.paragraph, {left, box.y}, forcedColors->highlightText);
      canvas.restore();
    }
    const float caretX = g.paragraph.xForOffset(line.selection.extent);
    // Centred on its offset, so at offset 0 without scroll half of it lies left of the box, within
    // the clip's extra room.
    const Rect caret{left + caretX - caretWidth / 2, box.y, caretWidth, box.height};
    if (line.focused && g.caretShown) {
      canvas.fillRect(caret, forcedColors ? forcedColors->windowText : line.cursorColor);
    }
    canvas.restore();
    // Painted again whenever the caret moves or the line does; reported whether or not it is
    // in its shown half of the blink.
    if (line.focused) context.services.setTextInputCaret(canvas.mapToDevice(caret));
  }

 private:
  Color color_;
};

}  // namespace

std::unique_ptr<Node> EditableLine::createNode() const { return std::make_unique<EditableLineNode>(); }

}  // namespace engine::ui
