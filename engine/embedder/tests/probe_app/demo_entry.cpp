// The demonstration library's exports: its entry, and the probe the window tests read.
#include "demo_app.h"
#include "demo_app_probe.h"

#include <abi/engine_app_abi.h>
#include <runtime/event_loop.h>

#include <memory>

namespace {

// The probe export carries no context, so the running application is found here; it is set by
// the entry and cleared by the application's shutdown.
demo::DemoApp* runningApp = nullptr;

}  // namespace

extern "C" ENGINE_APP_EXPORT int32_t engine_app_entry_main(int32_t argc, const char* const* argv) {
  engine::EventLoop& loop = engine::EventLoop::current();
  std::vector<std::string> arguments(argv, argv + argc);
  auto app = std::make_shared<demo::DemoApp>(loop, std::move(arguments));
  runningApp = app.get();
  loop.setInputSink(app.get());
  loop.frames().setPainter(
      [raw = app.get()](int width, int height, double scale) { raw->paint(width, height, scale); });
  loop.frames().setRepainter([raw = app.get()](std::span<const EngineRect> rects) { raw->present(rects); });
  loop.addShutdownStep([&loop, app]() mutable {
    runningApp = nullptr;
    loop.setInputSink(nullptr);
    loop.frames().setPainter(nullptr);
    loop.frames().setRepainter(nullptr);
    app.reset();
  });
  app->start();
  return 0;
}

// NOLINTNEXTLINE(readability-identifier-naming): exported, and found by this name (DEMO_APP_PROBE_SYMBOL)
extern "C" ENGINE_APP_EXPORT int32_t demo_app_probe(DemoAppProbe* probe) {
  if (!probe || probe->size != sizeof(DemoAppProbe) || !runningApp) return 1;
  runningApp->fillProbe(*probe);
  return 0;
}
