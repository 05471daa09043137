// demo_scene: renders the demonstration scene through the headless embedder, as `./x run`
// shows it until the real program exists.
//
//   demo_scene OUTPUT.png [WIDTH HEIGHT [SCALE]]      (logical size, default 1280 720 1)
#include "demo_scene.h"
#include "event_loop.h"
#include "headless_embedder.h"
#include "services_font_source.h"
#include "surface.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Exits with 2 for bad arguments, 1 when the image cannot be written and 0 on success.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png [WIDTH HEIGHT [SCALE]]\n", argv[0]);
    return 2;
  }
  // Width and height count only as a pair; with fewer arguments both defaults apply.
  const int width = argc > 3 ? std::atoi(argv[2]) : 1280;
  const int height = argc > 3 ? std::atoi(argv[3]) : 720;
  const double scale = argc > 4 ? std::atof(argv[4]) : 1.0;
  // Also catches words that are not numbers, which atoi and atof turn into 0.
  if (width <= 0 || height <= 0 || scale <= 0) {
    std::fprintf(stderr, "demo_scene: the size and scale must be positive\n");
    return 2;
  }

  engine::headless::HeadlessEmbedder embedder(
      {.width = width, .height = height, .scale = scale, .assetsPath = TARVIK_ASSETS_DIR});
  engine::EventLoop loop(embedder.services());
  EngineAppCallbacks callbacks{};
  loop.fillCallbacks(callbacks);
  embedder.attach(callbacks);

  engine::text::ServicesFontSource source(embedder.services());
  engine::text::FontCollection fonts(source, {"DejaVu Sans"});
  tools::DemoScene scene(fonts);
  engine::gfx::Surface surface;
  // Captures by reference, so the surface, scene and loop must outlive each call of the painter.
  loop.frames().setPainter([&](int deviceWidth, int deviceHeight, double deviceScale) {
    surface.resize(deviceWidth, deviceHeight);
    engine::gfx::Canvas canvas(surface, static_cast<float>(deviceScale));
    // The canvas applies the scale, so the scene gets the size divided by it: 2560 device pixels
    // at scale 2 are 1280 logical units.
    scene.paint(canvas, {static_cast<float>(deviceWidth / deviceScale), static_cast<float>(deviceHeight / deviceScale)});
    EngineFrame frame{surface.width(), surface.height(), surface.strideBytes(), surface.bytes()};
    loop.services().presentFrame(loop.services().context, &frame);
  });
  // The painter has to be set before this request, and the request made before the pump.
  loop.frames().requestFrame();
  embedder.pumpFrame();
  embedder.shutdown();

  if (!embedder.writeLastFramePng(argv[1])) {
    std::fprintf(stderr, "demo_scene: could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
