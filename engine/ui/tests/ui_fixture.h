// A UI running on the headless embedder with real fonts (Liberation Sans as "Arial", DejaVu
// Sans behind it) and the real icon fonts, as the tests drive it: by semantics, clicks and
// keys, one frame at a time.
#pragma once

#include <ui/core/app.h>
#include <ui/semantics/semantics.h>

#include <headless/headless_loop.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine::ui::testing {

inline std::string testFont(const char* relative) { return std::string(UI_TEST_FONT_DIR) + "/" + relative; }

inline headless::HeadlessOptions headlessOptions(int width, int height, double scale) {
  headless::HeadlessOptions options;
  options.width = width;
  options.height = height;
  options.scale = scale;
  options.assetsPath = UI_TEST_ASSETS_DIR;
  return options;
}

class UiFixture : public ::testing::Test {
 protected:
  void start(ComponentRef root, int width = 400, int height = 300, double scale = 1.0, UiOptions options = {}) {
    app_.reset();
    headless_ = std::make_unique<headless::HeadlessLoop>(headlessOptions(width, height, scale));
    auto& e = headless_->embedder;
    e.addFontFile("Arial", 400, testFont("liberation2/LiberationSans-Regular.ttf"));
    e.addFontFile("Arial", 700, testFont("liberation2/LiberationSans-Bold.ttf"));
    e.addFontFile("DejaVu Sans", 400, testFont("dejavu/DejaVuSans.ttf"));
    // Only faces given by file: the same on Linux and under Wine, and no font matcher.
    options.fallbackFamilies = {"DejaVu Sans"};
    app_ = std::make_unique<App>(headless_->loop, std::move(root), options);
    frame();
  }
  void TearDown() override {
    if (headless_) {
      EXPECT_EQ(embedder().lentFrameChanges(), 0) << "the App changed a lent frame between frames";
    }
    app_.reset();
    headless_.reset();
  }

  // Disposes of the App and its tree; the embedder stays, with what it was last given.
  void closeApp() { app_.reset(); }
  headless::HeadlessEmbedder& embedder() { return headless_->embedder; }
  App& app() { return *app_; }
  // Produces the frame that changes asked for; false when nothing asked.
  bool frame() { return embedder().pumpFrame(); }
  SemanticsSnapshot semantics() { return app_->semantics(); }
  SemanticsNode node(std::string_view label, std::optional<SemanticsRole> role = std::nullopt) {
    return semantics().get(label, role);
  }
  void tap(std::string_view label, std::optional<SemanticsRole> role = std::nullopt) {
    Point at = node(label, role).center();
    embedder().click(at.x, at.y);
    frame();
  }
  void press(int keyCode, std::uint32_t modifiers = 0) {
    embedder().pressKey(keyCode, modifiers);
    frame();
  }

 private:
  std::unique_ptr<headless::HeadlessLoop> headless_;
  std::unique_ptr<App> app_;
};

}  // namespace engine::ui::testing
