/*
 * Lays out a paragraph, paints it and reports it to semantics. Layout resolves the component's
 * partial style over the inherited default, sets the colour aside for painting and rebuilds the
 * paragraph only when one of its stored inputs differs. Painting uses the paragraph and colour
 * left by the last layout, so layout has to run first.
 */
#include <ui/painting/text.h>

#include <ui/core/node.h>
#include <ui/core/ui_services.h>
#include <ui/painting/forced_colors.h>
#include <ui/semantics/semantics.h>

#include <text/paragraph_layout.h>

namespace engine::ui {

namespace {

// Colour is left out on purpose: it moves no glyph, so a change of colour alone keeps the
// paragraph.
bool sameLayoutStyle(const text::TextStyle& a, const text::TextStyle& b) {
  return a.family == b.family && a.weight == b.weight && a.size == b.size && a.letterSpacing == b.letterSpacing &&
         a.lineHeight == b.lineHeight;
}

class TextNode final : public NodeFor<Text> {
 protected:
  // Its colour too is worked out in layout.
  bool layoutChangedFrom(const Component* old) const override {
    // The cast is unchecked, so old must be a Text or null; null counts as changed.
    const auto* was = static_cast<const Text*>(old);
    if (!was) return true;
    const TextStyle &a = was->style, &b = config().style;
    return was->text != config().text || a.family != b.family || a.weight != b.weight || a.size != b.size ||
           a.lineHeight != b.lineHeight || a.letterSpacing != b.letterSpacing || a.color != b.color ||
           was->options.align != config().options.align || was->options.wrap != config().options.wrap;
  }
  Size performLayout(const Constraints& c) override {
    const TextStyle resolved = config().style.over(defaultTextStyleOf(*this));
    // Set on each layout, outside the check below, so turning black text red takes effect even
    // when the paragraph is reused.
    color_ = resolved.colorOrBlack();
    const text::TextStyle style = resolved.forLayout();
    // Unwrapped text ignores the width on offer, so resizing its parent does not cause a rebuild.
    const float width = config().options.wrap ? c.maxWidth : text::ParagraphLayout::kUnbounded;
    const TextAlign align = config().options.align;
    // The laid fields describe what paragraph_ now holds and must be updated together with it. The
    // font generation is one of them, so identical text is still laid out again once the services
    // report a new generation.
    if (!laidOut_ || laidGeneration_ != services().fontGeneration() || laidText_ != config().text ||
        !sameLayoutStyle(laidStyle_, style) || laidWidth_ != width || laidAlign_ != align) {
      paragraph_.layout(services().fonts(), config().text, style, width, align);
      laidOut_ = true;
      laidGeneration_ = services().fontGeneration();
      laidText_ = config().text;
      laidStyle_ = style;
      laidWidth_ = width;
      laidAlign_ = align;
    }
    float w = paragraph_.width();
    // Centred or right-aligned text places its lines within the whole width it was given.
    if (align != TextAlign::Left && width < kInfinity) w = width;
    return {w, paragraph_.height()};
  }

 public:
  void paint(PaintContext& context) override {
    // Forced colours are applied at paint time, leaving color_ as the style gave it.
    const SystemColors* forcedColors = forced::colorsOf(context.services);
    context.services.textPainter().drawParagraph(context.canvas, paragraph_, globalOrigin(),
                                                 forcedColors ? forced::ink(*forcedColors, color_) : color_);
  }

  void collectSemantics(SemanticsCollector& collector) override {
    SemanticsNode node;
    node.role = SemanticsRole::Text;
    node.label = config().text;
    node.rect = globalRect();
    node.visibleRect = node.rect.intersected(collector.clip);
    collector.add(*this, std::move(node));
  }

 private:
  text::ParagraphLayout paragraph_;
  bool laidOut_ = false;
  std::uint64_t laidGeneration_ = 0;
  std::string laidText_;
  text::TextStyle laidStyle_;
  float laidWidth_ = 0;
  TextAlign laidAlign_ = TextAlign::Left;
  Color color_;
};

}  // namespace

std::unique_ptr<Node> Text::createNode() const { return std::make_unique<TextNode>(); }

}  // namespace engine::ui
