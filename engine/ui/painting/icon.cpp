/*
 * Resolves an icon to a font face and a code point during layout and draws that glyph during
 * paint. Layout leaves the size, colour, face and code point in fields that paint reads, so it has
 * to run first. Face and code point are looked up again only after an update of the component or a
 * new font generation, while size and colour are worked out at each layout from the options, the
 * theme or a default.
 */
#include <ui/painting/icon.h>

#include <ui/core/node.h>
#include <ui/core/ui_services.h>
#include <ui/painting/forced_colors.h>
#include <ui/semantics/semantics.h>

namespace engine::ui {

const char* iconFamily(IconStyle style) {
  switch (style) {
    case IconStyle::Regular:
      return "Material Icons";
    case IconStyle::Outlined:
      return "Material Icons Outlined";
    case IconStyle::Round:
      return "Material Icons Round";
  }
  // Reached only by a value outside the enum.
  return "Material Icons";
}

namespace {

class IconNode final : public NodeFor<Icon> {
 protected:
  // Its size, colour and glyph are worked out in layout.
  bool layoutChangedFrom(const Component* old) const override {
    const auto* was = static_cast<const Icon*>(old);
    if (!was) return true;
    // semanticLabel is left out of the comparison: only collectSemantics reads it, and it changes
    // neither the size nor the glyph.
    const IconOptions &a = was->options, &b = config().options;
    return was->name != config().name || was->codePoint != config().codePoint || a.style != b.style ||
           a.size != b.size || a.color != b.color;
  }
  void didUpdate(const Component&) override { resolved_ = false; }
  Size performLayout(const Constraints& c) override {
    const IconTheme* theme = find<IconTheme>();
    const IconOptions& o = config().options;
    size_ = o.size.value_or(theme ? theme->size : 24.f);
    color_ = o.color.value_or(theme ? theme->color : Color(0xFF000000));
    if (!resolved_ || resolvedGeneration_ != services().fontGeneration()) {
      // Names resolve once per component, not per frame: the map lookup copies the name.
      codePoint_ = config().codePoint;
      // A name takes precedence over the code point; an unknown one becomes 0, which paint skips.
      if (!config().name.empty()) codePoint_ = services().icons().find(config().name).value_or(0);
      face_ = services().fonts().face(iconFamily(o.style), 400);
      resolved_ = true;
      resolvedGeneration_ = services().fontGeneration();
    }
    // size_ keeps the wanted size even where the constraints change the box, and paint draws the
    // glyph at size_.
    return c.constrain({size_, size_});
  }

 public:
  void paint(PaintContext& context) override {
    if (!face_ || codePoint_ == 0) return;
    const Rect box = globalRect();
    // Centred in whatever box layout gave, which may be larger than the icon.
    Point topLeft{box.x + (box.width - size_) / 2, box.y + (box.height - size_) / 2};
    const SystemColors* forcedColors = forced::colorsOf(context.services);
    context.services.textPainter().drawCodePoint(context.canvas, *face_, codePoint_, size_, topLeft,
                                                 forcedColors ? forced::ink(*forcedColors, color_) : color_);
  }

  void collectSemantics(SemanticsCollector& collector) override {
    if (config().options.semanticLabel.empty()) return;
    SemanticsNode node;
    node.role = SemanticsRole::Image;
    node.label = config().options.semanticLabel;
    node.rect = globalRect();
    node.visibleRect = node.rect.intersected(collector.clip);
    collector.add(*this, std::move(node));
  }

 private:
  bool resolved_ = false;
  char32_t codePoint_ = 0;
  // Not owned. May be null, in which case paint draws nothing.
  const text::FontFace* face_ = nullptr;
  std::uint64_t resolvedGeneration_ = 0;
  float size_ = 24;
  Color color_;
};

}  // namespace

std::unique_ptr<Node> Icon::createNode() const { return std::make_unique<IconNode>(); }

}  // namespace engine::ui
