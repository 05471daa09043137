// TextStyle: how text looks, each field optional so that a style can be partial and laid over
// the default that an ancestor provides (DefaultTextStyle): a heading sets size and weight and
// inherits the family and colour of the page.
#pragma once

#include <ui/core/ambient.h>
#include <ui/core/constraints.h>
#include <ui/core/stateless_component.h>

#include <text/text_style.h>

#include <optional>
#include <string>

namespace engine::ui {

struct TextStyle {
  std::optional<std::string> family = {};
  std::optional<int> weight = {};        // 100..900: 400 regular, 700 bold, 800 extra-bold
  std::optional<float> size = {};        // em size, logical pixels
  std::optional<float> lineHeight = {};  // distance between baselines, logical pixels
  std::optional<float> letterSpacing = {};
  std::optional<Color> color = {};

  // This style's fields where set, base's elsewhere.
  TextStyle over(const TextStyle& base) const {
    return {family ? family : base.family,
            weight ? weight : base.weight,
            size ? size : base.size,
            lineHeight ? lineHeight : base.lineHeight,
            letterSpacing ? letterSpacing : base.letterSpacing,
            color ? color : base.color};
  }
  text::TextStyle forLayout() const {
    text::TextStyle t;
    if (family) t.family = *family;
    if (weight) t.weight = *weight;
    if (size) t.size = *size;
    if (lineHeight) t.lineHeight = *lineHeight;
    if (letterSpacing) t.letterSpacing = *letterSpacing;
    return t;
  }
  Color colorOrBlack() const { return color.value_or(Color(0xFF000000)); }
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// The style in force here: the nearest DefaultTextStyle, which already includes those above it.
inline TextStyle defaultTextStyleOf(BuildPlace& context) {
  const TextStyle* style = context.find<TextStyle>();
  return style ? *style : TextStyle{};
}

// Lays a style over the one in force for everything below.
inline ComponentRef defaultTextStyle(TextStyle style, ComponentRef child) {
  return builder([style = std::move(style), child = std::move(child)](BuildPlace& context) {
    return provide(style.over(defaultTextStyleOf(context)), child);
  });
}

}  // namespace engine::ui
