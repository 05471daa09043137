// The agent screen in a contrast theme: drawn from the user's system colours alone, with edges
// that show and the focus ring in the highlight, and back to its own look when the theme goes,
// each time the system says the settings changed.
#include "agent_fixture.h"
#include "system_colour_pixels.h"

#include <set>

namespace tarvik::testing {
namespace {

// The colours of a black contrast theme, as Windows sets them.
constexpr std::uint32_t kWindow = 0xFF000000, kWindowText = 0xFFFFFFFF, kHighlight = 0xFF1AEBFF,
                        kHighlightText = 0xFF000000, kButtonFace = 0xFF000000, kButtonText = 0xFFFFFFFF,
                        kGrayText = 0xFF3FF23F, kHotLight = 0xFFFFFF00;

EngineSystemSettings contrastTheme(bool on) {
  EngineSystemSettings s{};
  s.highContrast = on ? 1 : 0;
  const std::uint32_t colors[ENGINE_SYSTEM_COLOR_COUNT] = {kWindow,     kWindowText, kHighlight, kHighlightText,
                                                           kButtonFace, kButtonText, kGrayText,  kHotLight};
  std::copy(std::begin(colors), std::end(colors), s.colors);
  s.caretBlinkMillis = 500;
  s.caretWidth = 1;
  return s;
}

// What the screen paints with in the theme: the page and boxes, text and edges, focus and
// ticks, faint text.
constexpr std::uint32_t kUsed[] = {kWindow, kWindowText, kHighlight, kGrayText};

class AgentContrastTest : public AgentFixture {
 protected:
  std::vector<std::uint32_t> framePixels() {
    std::vector<std::uint32_t> pixels;
    auto& e = agent().embedder();
    for (int y = 0; y < e.lastFrameHeight(); ++y) {
      for (int x = 0; x < e.lastFrameWidth(); ++x) pixels.push_back(e.lastFramePixel(x, y));
    }
    return pixels;
  }
  void setTheme(bool on) {
    agent().embedder().systemSettings = contrastTheme(on);
    agent().embedder().systemSettingsChanged();
    agent().frame();
  }
};

TEST_F(AgentContrastTest, AContrastThemeDrawsTheScreenFromTheSystemColoursAndSwitchesLive) {
  start(1280, 1000);
  authorize();
  agent().press(keys::Tab);
  ASSERT_EQ(agent().focusedLabel(), kChecksButton);
  agent().frame();
  const std::vector<std::uint32_t> ownLook = framePixels();

  setTheme(true);
  const std::vector<std::uint32_t> contrast = framePixels();
  const std::set<std::uint32_t> exact(contrast.begin(), contrast.end());
  EXPECT_EQ(pixelsOutside(contrast, kUsed), 0u) << "pixels drawn in colours of the screen's own";
  EXPECT_EQ(agent().embedder().lastFramePixel(5, 200), kWindow) << "the page is the window colour";
  EXPECT_TRUE(exact.count(kWindowText)) << "text, icons and edges in the text colour";
  EXPECT_TRUE(exact.count(kHighlight)) << "the focus ring and the ticked box in the highlight";

  // The panels and the fields are edged: the text colour crosses the line from the page margin
  // into the first panel.
  const auto url = agent().node("URL Tarvik", SemanticsRole::TextField).rect;
  const int y = static_cast<int>(url.y + url.height / 2);
  int edges = 0;
  for (int x = 0; x < static_cast<int>(url.x) + 4; ++x) edges += agent().embedder().lastFramePixel(x, y) == kWindowText;
  EXPECT_GE(edges, 2) << "the panel's edge and the field's";

  setTheme(false);
  EXPECT_EQ(framePixels(), ownLook) << "the theme gone, the screen's own look comes back";
}

}  // namespace
}  // namespace tarvik::testing
