// What the frame, the page and its app bar paint, on small windows where a wrong colour or a
// stray shadow shows: the app bar's background and foreground from the theme, no shadow at
// elevation 0 and one at elevation 3, the page background below, leading content at the start
// and actions at the end; and a new theme given to the frame reaching what is already built.
#include <material/components/app_bar.h>
#include <material/components/button.h>
#include <material/components/chip.h>
#include <material/components/page.h>
#include "material_fixture.h"

#include <ui/layout/align.h>
#include <ui/layout/flex.h>
#include <ui/painting/icon.h>
#include <ui/painting/text.h>

namespace engine::material {
namespace {

using testing::hex;
using testing::MaterialFixture;
using testing::testTheme;

class PageTest : public MaterialFixture {
 protected:
  void startPage(const Theme& theme) {
    start(page({.appBar = appBar({.leading = ui::icon("verified_user", {.semanticLabel = "mark"}),
                                  .title = ui::text("Tarvik"),
                                  .actions = {chip({.label = "Hors ligne", .icon = "cloud_off"})}}),
                .body = ui::align(ui::Alignment::center(), ui::text("body"))}),
          320, 200, 1.0, theme);
  }
  // How many pixels of the rectangle are within a step of the colour.
  int countNear(ui::Rect r, gfx::Color color) {
    int n = 0;
    for (int y = int(r.y); y < int(r.bottom()); ++y) {
      for (int x = int(r.x); x < int(r.right()); ++x) {
        const std::uint32_t p = pixel(float(x), float(y));
        bool near = true;
        for (int shift : {0, 8, 16}) {
          near = near && std::abs(int((p >> shift) & 0xFF) - int((color.argb >> shift) & 0xFF)) <= 24;
        }
        n += near ? 1 : 0;
      }
    }
    return n;
  }
};

TEST_F(PageTest, AppBarPaintsTheThemeColoursAndFlatMeansNoShadow) {
  const Theme theme = testTheme();
  startPage(theme);
  EXPECT_EQ(hex(pixel(160, 4)), hex(0xFFFFFFFF)) << "the app bar's background";
  EXPECT_EQ(hex(pixel(160, AppBar::kHeight - 1)), hex(0xFFFFFFFF)) << "down to its bottom edge";
  EXPECT_EQ(hex(pixel(160, AppBar::kHeight)), hex(theme.pageBackground.argb)) << "the page right below: no shadow";
  EXPECT_EQ(hex(pixel(160, AppBar::kHeight + 3)), hex(theme.pageBackground.argb));
  EXPECT_EQ(hex(pixel(4, 190)), hex(theme.pageBackground.argb));

  EXPECT_GT(countNear(node("Tarvik").rect, theme.appBar.foreground), 10) << "the title in the foreground colour";
  EXPECT_GT(countNear(node("mark", ui::SemanticsRole::Image).rect, theme.appBar.foreground), 10)
      << "icons in the bar in the foreground colour";
}

TEST_F(PageTest, ElevatedAppBarCastsAShadowOnThePage) {
  Theme theme = testTheme();
  theme.appBar.elevation = 3;
  startPage(theme);
  EXPECT_EQ(hex(pixel(160, AppBar::kHeight - 1)), hex(0xFFFFFFFF)) << "the shadow lies below the bar, not on it";
  const std::uint32_t below = pixel(160, AppBar::kHeight + 1);
  EXPECT_LT(below & 0xFF, theme.pageBackground.blue()) << hex(below) << ": darker than the page";
}

TEST_F(PageTest, LeadingAtTheStartTitleAfterItActionsAtTheEnd) {
  startPage(testTheme());
  const ui::Rect mark = node("mark", ui::SemanticsRole::Image).rect;
  const ui::Rect title = node("Tarvik").rect;
  const ui::Rect chip = node("Hors ligne").rect;
  EXPECT_EQ(mark.x, AppBar::kSidePadding);
  EXPECT_GT(title.x, mark.right());
  EXPECT_NEAR(chip.right(), 320 - AppBar::kSidePadding - 16, 1) << "the chip's label ends before its padding";
  for (const ui::Rect& r : {mark, title, chip}) {
    EXPECT_NEAR(r.y + r.height / 2, AppBar::kHeight / 2, 1.5) << "centred in the bar";
  }
  EXPECT_GE(node("body").rect.y, AppBar::kHeight);
}

// The frame's root component is replaced with one carrying another theme; a button built
// under the old one must repaint in the new primary colour.
class Switcher final : public ui::StatefulComponent {
 public:
  explicit Switcher(std::function<void()>* flip) : flip(flip) {}
  std::unique_ptr<ui::StateBase> createState() const override;
  std::function<void()>* flip;
};

class SwitcherState final : public ui::State<Switcher> {
 public:
  void initState() override {
    *component().flip = [this] { setState([&] { second_ = true; }); };
  }
  ui::ComponentRef build(ui::BuildPlace&) override {
    return appFrame({.theme = second_ ? Theme::fromSeed(gfx::Color(0xFFB3261E)) : testTheme(), .home = home_});
  }

 private:
  bool second_ = false;
  // The same home across rebuilds: only the theme can make it repaint.
  const ui::ComponentRef home_ = ui::align(ui::Alignment::topLeft(), filledButton({.label = "Go", .onPressed = [] {}}));
};

std::unique_ptr<ui::StateBase> Switcher::createState() const { return std::make_unique<SwitcherState>(); }

TEST(ThemeChange, ReachesComponentsBuiltUnderTheOldTheme) {
  headless::HeadlessOptions options;
  options.width = 200;
  options.height = 80;
  options.assetsPath = MATERIAL_TEST_ASSETS_DIR;
  headless::HeadlessLoop headless(options);
  std::function<void()> flip;
  auto app = std::make_unique<ui::App>(headless.loop, ui::make<Switcher>(&flip));
  headless.embedder.pumpFrame();
  const auto leftOfLabel = [&] { return headless.embedder.lastFramePixel(8, 20); };
  EXPECT_EQ(hex(leftOfLabel()), hex(testTheme().colors.primary.argb));
  flip();
  headless.embedder.pumpFrame();
  EXPECT_EQ(hex(leftOfLabel()), hex(Theme::fromSeed(gfx::Color(0xFFB3261E)).colors.primary.argb));
  app.reset();
}

TEST_F(PageTest, FrameReportsItsTitle) {
  startPage(testTheme());
  EXPECT_EQ(semantics().nodes.front().label, "Test");
  EXPECT_EQ(semantics().nodes.front().role, ui::SemanticsRole::Group);
}

}  // namespace
}  // namespace engine::material
