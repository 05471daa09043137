// Every text of the agent screen against what really lies behind it: the page, the app bar, the
// translucent panel over the page, a field's fill, a button's container, with the state layer a
// hovered or pressed control lays over it. Small text needs 4.5:1, large text 3:1. Disabled
// controls are left out, as readability guidelines leave them out.
#include "agent_palette.h"
#include "tarvik_agent_app.h"

#include <material/color/contrast.h>
#include <material/theme/state_layer.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvik::testing {
namespace {

using engine::gfx::Color;
using engine::material::contrastRatio;
using engine::material::flattenOver;
using engine::material::over;
using engine::material::requiredTextContrast;
using namespace palette;

// Lists the screen's texts with the colour behind each, then compares their contrast with what
// their size and weight require. The grounds are computed from the agent's theme and palette,
// translucent layers being blended down to one opaque colour first, because a contrast ratio is
// defined between opaque colours. A second test holds the two contrast functions themselves to
// known values, since the first relies on both.
struct TextOnGround {
  std::string what;
  Color text;
  float size;
  int weight;
  Color ground;  // opaque, as the eye sees it
};

// Sizes and weights written as numbers are restated here, not read from the screen, so a change of
// style there has to be repeated in this table.
std::vector<TextOnGround> screenTexts() {
  const engine::material::Theme theme = agentTheme();
  const auto& c = theme.colors;
  const auto& s = theme.states;
  const Color page = theme.pageBackground;
  const Color bar = theme.appBar.background;
  // The base of the other grounds inside the panel, so it has to be computed before them.
  const Color panel = flattenOver(kPanelFill, page);
  // Color(0) is fully transparent: the row has no fill of its own, so the pressed layer is built
  // over nothing and then blended onto the panel.
  const Color pressedRow = flattenOver(over(Color(0), c.onSurface, s.pressed), panel);
  const Color field = flattenOver(c.surfaceContainerLowest, panel);
  // The button's own container lies under the layer here, so the panel doesn't enter into it,
  // unlike the outlined button below.
  const Color filledPressed = over(c.primary, c.onPrimary, s.pressed);
  const Color outlinedPressed = flattenOver(over(Color(0), c.primary, s.pressed), panel);
  // The table dereferences the size and weight of these four styles, so the theme must set both in
  // each.
  const auto body = theme.type.bodyMedium, small = theme.type.bodySmall, label = theme.type.labelLarge,
             large = theme.type.bodyLarge;
  return {
      {"brand name", kDarkText, 18, 800, bar},
      {"LOCAL AGENT", kLightGreyText, 9.5f, 700, bar},
      {"chip label", c.onSurface, *label.size, *label.weight, bar},
      {"page heading", kDarkText, 30, 800, page},
      {"introduction", kGreyText, 15, 400, page},
      {"panel title", kDarkText, 17, 800, panel},
      {"secret note", kGreyText, 12.5f, 400, panel},
      {"no checks yet / status text", kGreyText, 14, 400, panel},
      {"check row title", kDarkText, *body.size, 700, panel},
      {"check row subtitle", kGreyText, 12.5f, 400, panel},
      {"authorisation title, pressed", kDarkText, *body.size, *body.weight, pressedRow},
      {"authorisation subtitle, pressed", kGreyText, *small.size, *small.weight, pressedRow},
      {"status label", kGreyText, 13, 400, panel},
      {"status value", kDarkText, 13, 700, panel},
      {"protection notice", kLightGreyText, 12, 400, panel},
      {"field label at rest", c.onSurfaceVariant, *large.size, *large.weight, field},
      {"field label floating", c.onSurfaceVariant, *small.size, *small.weight, panel},
      {"field label focused", c.primary, *small.size, *small.weight, panel},
      {"field hint", c.onSurfaceVariant, *large.size, *large.weight, field},
      {"field text", c.onSurface, *large.size, *large.weight, field},
      {"filled button label", c.onPrimary, *label.size, *label.weight, c.primary},
      {"filled button label, pressed", c.onPrimary, *label.size, *label.weight, filledPressed},
      {"outlined button label", c.primary, *label.size, *label.weight, panel},
      {"outlined button label, pressed", c.primary, *label.size, *label.weight, outlinedPressed},
      {"transient message", c.inverseOnSurface, *body.size, *body.weight, c.inverseSurface},
  };
}

TEST(TextContrastTest, EveryTextOfTheScreenIsReadableOnWhatLiesBehindIt) {
  for (const TextOnGround& t : screenTexts()) {
    // The text is blended onto its ground too, so a translucent text colour is measured as it
    // appears.
    const double ratio = contrastRatio(flattenOver(t.text, t.ground), t.ground);
    // The limit depends on the entry: the page heading, at 30, needs only 3:1, the protection
    // notice, at 12, needs 4.5:1.
    EXPECT_GE(ratio, requiredTextContrast(t.size, t.weight))
        << t.what << ": " << std::hex << t.text.argb << " on " << t.ground.argb << std::dec << " is " << ratio << ":1";
  }
}

TEST(TextContrastTest, RatiosMatchPublishedValues) {
  struct Case {
    Color a, b;
    double ratio;
  };
  // Black on white gives the largest ratio, (1 + 0.05) / (0 + 0.05) = 21. The grey 777777 on
  // white, at 4.48, falls just short of the 4.5 for small text.
  for (const Case& k :
       {Case{Color(0xFF000000), Color(0xFFFFFFFF), 21.0}, Case{Color(0xFF777777), Color(0xFFFFFFFF), 4.48},
        Case{Color(0xFF8795A8), Color(0xFFFFFFFF), 3.05}}) {
    EXPECT_NEAR(contrastRatio(k.a, k.b), k.ratio, 0.01);
    // Swapping the colours must not change the ratio: the lighter one is the numerator whichever
    // comes first.
    EXPECT_NEAR(contrastRatio(k.b, k.a), k.ratio, 0.01);
  }
  // Both sides of each limit: 24 is already large at weight 400 and 23.9 is not, while 18.66 is
  // large at weight 700 but not at 600.
  EXPECT_EQ(requiredTextContrast(23.9f, 400), 4.5);
  EXPECT_EQ(requiredTextContrast(24.f, 400), 3.0);
  EXPECT_EQ(requiredTextContrast(18.66f, 700), 3.0);
  EXPECT_EQ(requiredTextContrast(18.66f, 600), 4.5);
}

}  // namespace
}  // namespace tarvik::testing
