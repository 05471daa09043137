// Material components running in an application frame on the headless embedder, with real
// fonts given by file (Liberation Sans as "Arial", DejaVu Sans behind it: the same on Linux and
// under Wine) and the real icon fonts, driven as a person would: by semantics, the pointer,
// keys and the virtual clock.
#pragma once

#include <material/components/app_frame.h>
#include <material/theme/theme.h>

#include <headless/headless_loop.h>
#include <ui/core/app.h>
#include <ui/semantics/semantics.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace engine::material::testing {

inline std::string testFont(const char* relative) { return std::string(MATERIAL_TEST_FONT_DIR) + "/" + relative; }

// A theme like the agent's: a cyan seed, a pale page, a white flat app bar with dark content.
inline Theme testTheme() {
  Theme theme = Theme::fromSeed(gfx::Color(0xFF0CA6C7));
  theme.pageBackground = gfx::Color(0xFFF7FAFE);
  theme.appBar = {gfx::Color(0xFFFFFFFF), gfx::Color(0xFF102C50), 0};
  return theme;
}

inline std::string hex(std::uint32_t argb) {
  char text[16];
  std::snprintf(text, sizeof text, "#%08X", static_cast<unsigned>(argb));
  return text;
}

// Its helpers are public so that tables of cases can hold steps that drive it.
class MaterialFixture : public ::testing::Test {
 public:
  // home inside a frame with this theme; the first frame is drawn.
  void start(ui::ComponentRef home, int width = 400, int height = 300, double scale = 1.0,
             const Theme& theme = testTheme()) {
    theme_ = theme;
    startApp(appFrame({.title = "Test", .theme = theme, .home = std::move(home)}), width, height, scale);
  }
  // A whole application (its own frame and theme) instead of a home in the test's frame.
  void startApp(ui::ComponentRef root, int width, int height, double scale) {
    app_.reset();
    headless::HeadlessOptions options;
    options.width = width;
    options.height = height;
    options.scale = scale;
    options.assetsPath = MATERIAL_TEST_ASSETS_DIR;
    headless_ = std::make_unique<headless::HeadlessLoop>(options);
    auto& e = headless_->embedder;
    e.addFontFile("Arial", 400, testFont("liberation2/LiberationSans-Regular.ttf"));
    e.addFontFile("Arial", 700, testFont("liberation2/LiberationSans-Bold.ttf"));
    e.addFontFile("DejaVu Sans", 400, testFont("dejavu/DejaVuSans.ttf"));
    ui::UiOptions ui;
    ui.fallbackFamilies = {"DejaVu Sans"};
    app_ = std::make_unique<ui::App>(headless_->loop, std::move(root), ui);
    frame();
  }
  void TearDown() override {
    app_.reset();
    headless_.reset();
  }

  headless::HeadlessEmbedder& embedder() { return headless_->embedder; }
  ui::App& app() { return *app_; }
  const Theme& theme() const { return theme_; }
  bool frame() { return embedder().pumpFrame(); }
  ui::SemanticsSnapshot semantics() { return app_->semantics(); }
  ui::SemanticsNode node(std::string_view label, std::optional<ui::SemanticsRole> role = std::nullopt) {
    return semantics().get(label, role);
  }
  bool shown(std::string_view label) { return semantics().find(label) != nullptr; }
  void tapAt(ui::Point at) {
    embedder().click(at.x, at.y);
    frame();
  }
  void tap(std::string_view label, std::optional<ui::SemanticsRole> role = std::nullopt) {
    tapAt(node(label, role).center());
  }
  void hover(ui::Point at) {
    embedder().pointerMove(at.x, at.y);
    frame();
  }
  void press(int keyCode, std::uint32_t modifiers = 0) {
    embedder().pressKey(keyCode, modifiers);
    frame();
  }
  void advance(std::chrono::microseconds duration) {
    embedder().advance(duration);
    frame();
  }
  // The presented colour at a logical position.
  std::uint32_t pixel(float x, float y) {
    const double s = embedder().scale();
    return embedder().lastFramePixel(static_cast<int>(x * s), static_cast<int>(y * s));
  }
  // The label of the focused node of this role, or empty.
  std::string focusedLabel() {
    for (const ui::SemanticsNode& n : semantics().nodes) {
      if (n.focused && n.role != ui::SemanticsRole::Group) return n.label;
    }
    return "";
  }

 private:
  std::unique_ptr<headless::HeadlessLoop> headless_;
  std::unique_ptr<ui::App> app_;
  Theme theme_;
};

}  // namespace engine::material::testing
