// Painting at the device scale: what each painting primitive leaves in the presented frame.
#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/flex.h>
#include <ui/layout/padding.h>
#include <ui/painting/decorated_box.h>
#include <ui/painting/icon.h>
#include <ui/painting/opacity.h>
#include <ui/painting/text.h>
#include <ui/scrolling/scroll_view.h>
#include "ui_fixture.h"

#include <graphics/png_writer.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine::ui {
namespace {

using testing::UiFixture;

// Renders small trees into a headless window and reads back pixels of the presented frame to check
// fills, borders, shadows, opacity, glyphs, clipping and PNG output. Positions are given in
// logical units and the window scale turns them into device pixels, so several tests use
// fractional scales to check edges between whole pixels. Pixels are 0xAARRGGBB: the low byte is
// blue and the top byte alpha. Where antialiasing makes exact colours unreliable, the tests count
// pixels that pass a colour test.
constexpr std::uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00A000;

// Puts the child's top left corner at (x, y) and leaves it its own size, so the sample points in
// the tests follow by simple addition.
ComponentRef at(float x, float y, ComponentRef child) {
  return align(Alignment::topLeft(), padding({x, y, 0, 0}, std::move(child)));
}

class PaintTest : public UiFixture {
 protected:
  // Counts device pixels inside a logical rectangle. Both edges are scaled and truncated, and the
  // far edge is left out: at scale 1.25, x from 10 to 42 covers columns 12 to 51.
  int countInside(Rect logical, const std::function<bool(std::uint32_t)>& test) {
    const double s = embedder().scale();
    int n = 0;
    for (int y = static_cast<int>(logical.y * s); y < static_cast<int>(logical.bottom() * s); ++y) {
      for (int x = static_cast<int>(logical.x * s); x < static_cast<int>(logical.right() * s); ++x) {
        n += test(embedder().lastFramePixel(x, y)) ? 1 : 0;
      }
    }
    return n;
  }
};

TEST_F(PaintTest, BoxesFillAndBorderAtTheDeviceScale) {
  // The row starts at (10, 10) and is 40 high, so the red box covers x 10 to 30 and, centred, y 20
  // to 40. The bordered box covers x 30 to 70 and y 10 to 50.
  start(at(10, 10,
           row({sizedBox(20, 20, coloredBox(Color(kRed), nullptr)),
                sizedBox(
                    40, 40,
                    decoratedBox({.color = Color(kWhite), .borderColor = Color(kBlue), .borderWidth = 4}, nullptr))})),
        200, 100, 1.5);
  EXPECT_EQ(embedder().lastFrameWidth(), 300);
  EXPECT_EQ(pixel(20, 20), kRed);
  EXPECT_EQ(pixel(9, 9), kWhite) << "nothing outside the box";
  // The edge at x 30 is device column 45 and the border 4 * 1.5 = 6 columns wide, so x 30.5 falls
  // inside it.
  EXPECT_EQ(pixel(30.5f, 20), kBlue) << "the border lies inside the box's edge";
  EXPECT_EQ(pixel(50, 30), kWhite) << "the fill inside the border";
  EXPECT_EQ(pixel(28.8f, 20), kRed) << "the red box ends where the bordered one begins";
}

TEST_F(PaintTest, ShadowFallsAroundACardButNotOnIt) {
  const BoxDecoration card{
      .color = Color(0xFFF0F0F0), .radius = 8, .shadows = {BoxShadow{Color(0x60000000), {0, 4}, 8, 0}}};
  // The opaque card covers y 20 to 60 and, after the gap of 40, the half-opaque one y 100 to 140.
  // The samples at y 63 and 75 lie between them, the one at 120 in the middle of the second.
  start(at(20, 20,
           column({sizedBox(60, 40, decoratedBox(card, nullptr)),
                   sizedBox(60, 40, opacity(0.5f, decoratedBox(card, nullptr)))},
                  {.gap = 40})),
        200, 200, 1.5);
  // Reads the blue channel alone, which is enough because the colours here are greys.
  const auto darkness = [&](float x, float y) { return 255 - static_cast<int>(pixel(x, y) & 0xFF); };
  EXPECT_EQ(pixel(50, 40), 0xFFF0F0F0u) << "the opaque card hides its shadow";
  EXPECT_GT(darkness(50, 63), 10) << "below the card";
  EXPECT_LT(darkness(50, 75), darkness(50, 63)) << "fading with distance";
  // Through half opacity the shadow beneath shows: the middle is darker than the fill alone.
  EXPECT_GT(darkness(50, 120), (255 - 0xF0) / 2 + 3);
}

TEST_F(PaintTest, OpacityBlendsWithWhatIsBehind) {
  start(at(0, 0, opacity(0.5f, sizedBox(20, 20, coloredBox(Color(0xFF000000), nullptr)))), 100, 100);
  const std::uint32_t p = pixel(10, 10);
  // Black at half opacity over white gives about 127.5; the tolerance allows for rounding. The
  // frame itself stays opaque.
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 128, 2);
  EXPECT_EQ(p >> 24, 0xFFu);
}

TEST_F(PaintTest, TextAndIconsDrawTheirGlyphs) {
  start(at(10, 10,
           column({text("Hg", {.size = 30.f, .color = Color(kBlue)}),
                   icon("check_circle", {.style = IconStyle::Outlined, .size = 32.f, .color = Color(kGreen)}),
                   icon("no_such_icon_name", {.size = 32.f, .color = Color(kGreen)})})),
        200, 200, 1.25);
  const Rect textBox = node("Hg").rect;
  // White also has full blue, so it is the low red that tells glyph pixels from the background.
  // The green test below works the same way.
  const auto bluish = [](std::uint32_t p) { return (p & 0xFF) > 200 && ((p >> 16) & 0xFF) < 100; };
  const auto greenish = [](std::uint32_t p) { return ((p >> 8) & 0xFF) > 100 && ((p >> 16) & 0xFF) < 100; };
  EXPECT_GT(countInside(textBox, bluish), 50);
  // The column has no gap, so the icon starts at the bottom of the text, whose height depends on
  // the font.
  const Rect iconBox{10, textBox.bottom(), 32, 32};
  EXPECT_GT(countInside(iconBox, greenish), 50) << "the outlined check_circle from the icon font";
  EXPECT_EQ(countInside({10, iconBox.bottom(), 32, 32}, greenish), 0) << "an unknown name draws nothing";
}

// A font installed or removed while the program runs: the faces are loaded again, text is
// measured again with them, and icons and text still draw (under ASan: nothing reaches a
// face that was freed with the old collection).
TEST_F(PaintTest, ChangedSystemFontsAreLoadedAgainAndTextMeasuredAgain) {
  start(at(10, 10,
           column({text("Contrôles locaux", {.size = 20.f, .color = Color(kBlue)}),
                   icon("check_circle", {.size = 32.f, .color = Color(kGreen)})})),
        300, 200, 1.0);
  // Measured with the first set of fonts and kept for comparison after the change.
  const float narrowWidth = node("Contrôles locaux").rect.width;

  // The new face has to be registered before the change is announced, since the reload is to pick
  // it up.
  embedder().addFontFile("Arial", 400, testing::testFont("dejavu/DejaVuSans.ttf"));
  embedder().fontsChanged();
  ASSERT_TRUE(frame()) << "a change of fonts asks for a frame";

  // Looked up again because the text's size, and with it the icon's position, depends on the new
  // face.
  const Rect textBox = node("Contrôles locaux").rect;
  EXPECT_GT(textBox.width, narrowWidth + 10) << "measured again with the wider face now behind \"Arial\"";
  const auto bluish = [](std::uint32_t p) { return (p & 0xFF) > 200 && ((p >> 16) & 0xFF) < 100; };
  const auto greenish = [](std::uint32_t p) { return ((p >> 8) & 0xFF) > 100 && ((p >> 16) & 0xFF) < 100; };
  EXPECT_GT(countInside(textBox, bluish), 50);
  EXPECT_GT(countInside({10, textBox.bottom(), 32, 32}, greenish), 50);
}

TEST_F(PaintTest, ScrolledContentIsClippedToTheView) {
  // The content is 200 high in a view of 50. The sample at y 75 would be red without clipping.
  start(at(0, 0, sizedBox(100, 50, scrollView(sizedBox({}, 200, coloredBox(Color(kRed), nullptr))))), 200, 100);
  EXPECT_EQ(pixel(20, 25), kRed);
  EXPECT_EQ(pixel(20, 75), kWhite);
}

// A capture is the presented frame as the graphics layer writes any PNG, at the device scale,
// to a path with accents (which Windows opens only through its wide-character call).
TEST_F(PaintTest, TheCaptureIsThePresentedFrameAsAPng) {
  start(at(10, 10, sizedBox(20, 20, opacity(0.5f, coloredBox(Color(kRed), nullptr)))), 60, 40, 2.0);
  const std::filesystem::path path = std::filesystem::temp_directory_path() / u8"ui_test_capture_écran.png";
  // Passes the name as UTF-8 bytes. path.string() would use the platform's narrow encoding, which
  // on Windows may not hold the accent.
  const std::u8string name = path.u8string();
  ASSERT_TRUE(embedder().writeLastFramePng(std::string(name.begin(), name.end())));
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file.good()) << "no file under the name given";
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Closed before the removal, because Windows does not normally delete a file that is open.
  file.close();
  std::filesystem::remove(path);
  gfx::Surface shown(embedder().lastFrameWidth(), embedder().lastFrameHeight());
  // Copies the frame's bytes as they are, which relies on the surface having the same size and row
  // layout as the frame.
  std::memcpy(shown.data(), embedder().lastFrame().data(), embedder().lastFrame().size());
  // Compares encoded bytes, not decoded pixels, so the file must match the graphics layer's
  // encoder exactly.
  EXPECT_EQ(written, gfx::encodePng(shown));
  EXPECT_EQ(shown.width(), 120);
}

}  // namespace
}  // namespace engine::ui
