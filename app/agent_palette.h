// The agent screen's colours beside the theme's: the brand's accent (also the theme's seed), the
// dark text of titles and values, the greys of secondary text, and the named colours of the
// chip and the check rows. The theme itself is agentTheme().
//
// The greys are the darkest that still read as grey: every text drawn in them keeps the
// contrast small text needs against the white panels and the app bar (tests/text_contrast_test).
#pragma once

#include <graphics/color.h>

namespace tarvik::palette {

using engine::gfx::Color;

constexpr Color kAccent{0xFF0CA6C7};
constexpr Color kBrandMark{0xFFDDF4F9};
constexpr Color kDarkText{0xFF102C50};
constexpr Color kGreyText{0xFF56667B};
constexpr Color kLightGreyText{0xFF66758A};
constexpr Color kPanelBorder{0xFFE2E9F1};
constexpr Color kOnline{0xFF09895A};
constexpr Color kOffline{0xFF9AA8B9};
constexpr Color kPassed{0xFF12A66A};
constexpr Color kWarning{0xFFC88313};
constexpr Color kPageBackground{0xFFF7FAFE};
constexpr Color kAppBarBackground{0xFFFFFFFF};
// The panels' card: white, 86 % opaque, over the page.
constexpr Color kPanelFill{0xDBFFFFFF};

}  // namespace tarvik::palette
