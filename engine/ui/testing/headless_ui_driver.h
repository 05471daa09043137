// HeadlessUiDriver: a toolkit application on the headless embedder, driven as a person drives it:
// controls found by their semantics, tapped, hovered, typed into and pressed on, time moved on
// by the virtual clock, one frame drawn after each step. Every test of a whole screen, the
// screenshot tool and the benchmarks start from it, so that they all see the same faces and
// the same frames.
//
// Faces are given by file from a font folder laid out as Debian's fonts-liberation2 and
// fonts-dejavu-core are (Liberation Sans as "Arial", DejaVu Sans behind it): the same on Linux
// and under Wine, with no font matcher in between. Without a folder the embedder's own lookup
// serves them (fontconfig on Linux), as it does for a person's pictures.
//
// It asserts nothing, so that tools and benchmarks can use it.
#pragma once

#include <headless/headless_loop.h>
#include <ui/core/app.h>
#include <ui/core/component.h>
#include <ui/semantics/semantics.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine::ui::testing {

struct HeadlessUiOptions {
  int width = 400;  // logical pixels
  int height = 300;
  double scale = 1.0;
  std::string assetsPath{};     // where the icon fonts are
  std::string fontDirectory{};  // holds liberation2/ and dejavu/; empty: the system's faces
  // Given a font folder, its fallback families are the folder's.
  UiOptions ui{};
};

// The faces of a font folder, served by file, and the folder's fallback family in ui: what the
// driver gives an App, for a test that starts one another way (runApp).
void addTestFaces(headless::HeadlessEmbedder& embedder, const std::string& folder, UiOptions& ui);

class HeadlessUiDriver {
 public:
  // Starts root and draws its first frame.
  HeadlessUiDriver(ComponentRef root, HeadlessUiOptions options);
  HeadlessUiDriver(const HeadlessUiDriver&) = delete;
  HeadlessUiDriver& operator=(const HeadlessUiDriver&) = delete;
  ~HeadlessUiDriver();

  headless::HeadlessEmbedder& embedder() { return headless_.embedder; }
  const headless::HeadlessEmbedder& embedder() const { return headless_.embedder; }
  App& app() { return *app_; }
  // Disposes of the App and its tree, as closing the window does; the embedder and the loop stay,
  // with the frame they were last given, for what outlives the screen.
  void closeApp();

  // Produces the frame that changes asked for; false when nothing asked.
  bool frame() { return embedder().pumpFrame(); }
  SemanticsSnapshot semantics() const { return app_->semantics(); }
  // The node with this label (and role); a failure that lists what there is when it is missing.
  SemanticsNode node(std::string_view label, std::optional<SemanticsRole> role = std::nullopt) const {
    return semantics().get(label, role);
  }
  bool shown(std::string_view label) const { return semantics().find(label) != nullptr; }
  // The label of the focused control, or empty.
  std::string focusedLabel() const;

  // A click at the middle of what shows of the node; a node scrolled out of view is a fault of
  // the test, since no click could reach it.
  void tap(std::string_view label, std::optional<SemanticsRole> role = std::nullopt);
  // The steps below take logical positions, and each draws its frame.
  void tapAt(Point at);
  void hover(Point at);
  void press(int keyCode, std::uint32_t modifiers = 0);
  void type(const std::string& utf8);
  void advance(std::chrono::microseconds duration);
  // Runs what other threads hand back (a process, an exchange) in real time, drawing each
  // change, until done holds.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeLimit = std::chrono::seconds(30));

  // The presented colour at a logical position.
  std::uint32_t pixel(float x, float y) const;

 private:
  HeadlessUiOptions options_;
  headless::HeadlessLoop headless_;
  std::unique_ptr<App> app_;
};

}  // namespace engine::ui::testing
