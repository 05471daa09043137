// GalleryCase: one picture of the component gallery: a component in one state, reached the
// way a person reaches it (hovering, pressing, tabbing, typing), at a given window size.
#pragma once

#include <headless/headless_embedder.h>
#include <ui/core/app.h>

#include <functional>
#include <string>
#include <vector>

namespace tools::gallery {

// What a case's steps can use once its component is on screen.
struct GalleryDriver {
  engine::headless::HeadlessEmbedder& embedder;
  engine::ui::App& app;

  // The centre of the first semantics node with this label (and role), in logical pixels.
  engine::ui::Point centerOf(const std::string& label, std::optional<engine::ui::SemanticsRole> role = {}) const {
    return app.semantics().get(label, role).center();
  }
  void hover(const std::string& label, std::optional<engine::ui::SemanticsRole> role = {}) {
    const auto at = centerOf(label, role);
    embedder.pointerMove(at.x, at.y);
  }
  void press(const std::string& label, std::optional<engine::ui::SemanticsRole> role = {}) {
    const auto at = centerOf(label, role);
    embedder.pointerMove(at.x, at.y);
    embedder.pointerDown(at.x, at.y);
  }
  void click(const std::string& label, std::optional<engine::ui::SemanticsRole> role = {}) {
    const auto at = centerOf(label, role);
    embedder.click(at.x, at.y);
  }
  void tab(int times = 1) {
    for (int i = 0; i < times; ++i) embedder.pressKey(0x09);
  }
};

struct GalleryCase {
  std::string name;  // the PNG's file name, without the extension
  int width = 360;   // logical pixels
  int height = 120;
  std::function<engine::ui::ComponentRef()> build;
  std::function<void(GalleryDriver&)> steps = {};
};

std::vector<GalleryCase> galleryCases();

}  // namespace tools::gallery
