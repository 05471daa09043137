// component_gallery: renders every Material component in each of its states to PNG files, for
// a person to look at. Headless: the components run on the in-process embedder with the
// system's fonts (Arial is Liberation Sans here) and the icon fonts of the build tree.
//
//   component_gallery OUTPUT_DIR [SCALE]      (device scale, default 2)
#include "gallery_case.h"

#include <headless/headless_loop.h>
#include <ui/core/app.h>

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
    engine::headless::HeadlessLoop headless(
        {.width = c.width, .height = c.height, .scale = scale, .assetsPath = TARVIK_ASSETS_DIR});
    auto app = std::make_unique<engine::ui::App>(headless.loop, c.build());
    headless.embedder.pumpFrame();
    if (c.steps) {
      tools::gallery::GalleryDriver driver{headless.embedder, *app};
      c.steps(driver);
      headless.embedder.pumpFrame();
    }
    const std::string path = (out / (c.name + ".png")).string();
    const bool ok = headless.embedder.writeLastFramePng(path);
    app.reset();
    if (!ok) {
      std::fprintf(stderr, "component_gallery: could not write %s\n", path.c_str());
      return 1;
    }
    ++written;
  }
  std::printf("component_gallery: %d pictures in %s\n", written, out.string().c_str());
  return 0;
}
