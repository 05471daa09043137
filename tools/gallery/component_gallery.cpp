// component_gallery: renders every Material component in each of its states to PNG files, for
// a person to look at. Headless: the components run on the in-process embedder with the
// system's fonts (Arial is Liberation Sans here) and the icon fonts of the build tree.
//
//   component_gallery OUTPUT_DIR [SCALE]      (device scale, default 2)
#include "gallery_case.h"

#include <ui/testing/headless_ui_driver.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR [SCALE]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const double scale = argc > 2 ? std::atof(argv[2]) : 2.0;
  if (scale <= 0) {
    std::fprintf(stderr, "component_gallery: the scale must be positive\n");
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(out, error);
  if (error) {
    std::fprintf(stderr, "component_gallery: cannot create %s: %s\n", out.string().c_str(), error.message().c_str());
    return 1;
  }

  int written = 0;
  for (const tools::gallery::GalleryCase& c : tools::gallery::galleryCases()) {
    // No font folder: the system's faces, as a person's machine would give them.
    engine::ui::testing::HeadlessUiDriver ui(
        c.build(), {.width = c.width, .height = c.height, .scale = scale, .assetsPath = TARVIK_ASSETS_DIR});
    if (c.steps) {
      tools::gallery::GalleryDriver driver{ui.embedder(), ui.app()};
      c.steps(driver);
      ui.frame();
    }
    const std::string path = (out / (c.name + ".png")).string();
    const bool ok = ui.embedder().writeLastFramePng(path);
    ui.closeApp();
    if (!ok) {
      std::fprintf(stderr, "component_gallery: could not write %s\n", path.c_str());
      return 1;
    }
    ++written;
  }
  std::printf("component_gallery: %d pictures in %s\n", written, out.string().c_str());
  return 0;
}
