// Icon: one glyph of a Material icon font, by name ("cloud_done") or code point, in the
// regular, outlined or round style, as a square of the icon's size.
//
// Size and colour default to the IconTheme that an ancestor provides (an app bar makes its
// icons its foreground colour). A name that the codepoints file does not know draws nothing.
#pragma once

#include <ui/core/component.h>
#include <ui/core/constraints.h>

#include <optional>
#include <string>

namespace engine::ui {

enum class IconStyle { Regular, Outlined, Round };

struct IconTheme {
  float size = 24;
  Color color{0xFF000000};
  friend bool operator==(const IconTheme&, const IconTheme&) = default;
};

// The family under which the text library serves each style from the assets folder.
const char* iconFamily(IconStyle style);

struct IconOptions {
  IconStyle style = IconStyle::Regular;
  std::optional<float> size = {};
  std::optional<Color> color = {};
  std::string semanticLabel = {};  // empty: decorative, not reported to semantics
};

class Icon final : public Component {
 public:
  Icon(std::string name, IconOptions options = {}, Key key = {})
      : Component(std::move(key)), name(std::move(name)), options(std::move(options)) {}
  Icon(char32_t codePoint, IconOptions options = {}, Key key = {})
      : Component(std::move(key)), codePoint(codePoint), options(std::move(options)) {}
  std::unique_ptr<Node> createNode() const override;

  const std::string name;
  const char32_t codePoint = 0;
  const IconOptions options;
};

inline ComponentRef icon(std::string name, IconOptions options = {}) {
  return make<Icon>(std::move(name), std::move(options));
}

}  // namespace engine::ui
