// Text: a paragraph in one style, wrapped to the width it is given (or kept on one line).
//
// The paragraph is laid out again only when its text, style or width changes, so a steady
// frame costs no text layout and no allocation here.
#pragma once

#include <ui/core/component.h>
#include <ui/painting/ui_text_style.h>

#include <text/text_style.h>

#include <string>

namespace engine::ui {

using text::TextAlign;

struct TextOptions {
  TextAlign align = TextAlign::Left;
  bool wrap = true;
};

class Text final : public Component {
 public:
  Text(std::string text, TextStyle style = {}, TextOptions options = {}, Key key = {})
      : Component(std::move(key)), text(std::move(text)), style(std::move(style)), options(options) {}
  std::unique_ptr<Node> createNode() const override;

  const std::string text;
  const TextStyle style;
  const TextOptions options;
};

inline ComponentRef text(std::string content, TextStyle style = {}, TextOptions options = {}) {
  return make<Text>(std::move(content), std::move(style), options);
}

}  // namespace engine::ui
