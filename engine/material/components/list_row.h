// ListRow: one row of a list: a leading icon (or other small component), a title and an
// optional subtitle under it. It only shows; a row that reacts to taps is built on it (see
// CheckBoxRow).
//
// Material 3's list metrics: the title in body large on-surface, the subtitle in body medium
// on-surface-variant, the leading component 16 pixels before the text, rows at least 56 (one
// line) or 72 (two lines) tall. Dense rows use body medium and body small and are 48 or 64
// tall. The inner margin is 16 at the start and 24 at the end unless the options set it (zero
// for rows that line up with the text around them).
#pragma once

#include <ui/core/component.h>
#include <ui/core/constraints.h>
#include <ui/core/stateless_component.h>
#include <ui/painting/ui_text_style.h>

#include <string>

namespace engine::material {

enum class ListDensity { Standard, Dense };

struct ListRowOptions {
  ui::ComponentRef leading = {};
  std::string title;
  std::string subtitle = {};         // empty: a one-line row
  ui::TextStyle titleStyle = {};     // laid over the row's own
  ui::TextStyle subtitleStyle = {};  // laid over the row's own
  ListDensity density = ListDensity::Standard;
  ui::EdgeInsets padding = {16, 0, 24, 0};
};

class ListRow final : public ui::StatelessComponent {
 public:
  explicit ListRow(ListRowOptions options, ui::Key key = {})
      : StatelessComponent(std::move(key)), options(std::move(options)) {}
  ui::ComponentRef build(ui::BuildPlace& context) const override;

  const ListRowOptions options;

  static constexpr float kLeadingGap = 16;
  static constexpr float kVerticalPadding = 8;
  // Least heights for one and two lines.
  static float minHeight(ListDensity density, bool twoLines);
};

inline ui::ComponentRef listRow(ListRowOptions options) { return ui::make<ListRow>(std::move(options)); }

}  // namespace engine::material
