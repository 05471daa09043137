// HeadlessUiTest: the GoogleTest fixture that the fixtures of whole screens (UiFixture,
// MaterialFixture) are made of: one HeadlessUiDriver at a time, its steps at hand for the test,
// and the App closed at its end (TearDown, or the next start).
#pragma once

#include <ui/testing/headless_ui_driver.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine::ui::testing {

// Its steps are public so that tables of cases can hold steps that drive it.
class HeadlessUiTest : public ::testing::Test {
 public:
  void TearDown() override { stopDriver(); }

  HeadlessUiDriver& driver() { return *driver_; }
  headless::HeadlessEmbedder& embedder() { return driver_->embedder(); }
  App& app() { return driver_->app(); }
  // Disposes of the App and its tree; the embedder stays, with what it was last given.
  void closeApp() { driver_->closeApp(); }

  bool frame() { return driver_->frame(); }
  SemanticsSnapshot semantics() const { return driver_->semantics(); }
  SemanticsNode node(std::string_view label, std::optional<SemanticsRole> role = std::nullopt) const {
    return driver_->node(label, role);
  }
  bool shown(std::string_view label) const { return driver_->shown(label); }
  std::string focusedLabel() const { return driver_->focusedLabel(); }
  void tap(std::string_view label, std::optional<SemanticsRole> role = std::nullopt) { driver_->tap(label, role); }
  void tapAt(Point at) { driver_->tapAt(at); }
  void hover(Point at) { driver_->hover(at); }
  void press(int keyCode, std::uint32_t modifiers = 0) { driver_->press(keyCode, modifiers); }
  void advance(std::chrono::microseconds duration) { driver_->advance(duration); }
  std::uint32_t pixel(float x, float y) const { return driver_->pixel(x, y); }

 protected:
  // Ends the screen before (one loop per thread at a time), then starts root and draws its first frame.
  void startDriver(ComponentRef root, HeadlessUiOptions options) {
    stopDriver();
    driver_ = std::make_unique<HeadlessUiDriver>(std::move(root), std::move(options));
  }
  void stopDriver() {
    if (!driver_) return;
    driver_->closeApp();
    driver_.reset();
  }

 private:
  std::unique_ptr<HeadlessUiDriver> driver_;
};

}  // namespace engine::ui::testing
