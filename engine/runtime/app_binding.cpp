// The application library's side of binding: the one exported function that an embedder calls
// before the entry. It is built as an object library, not into the static runtime archive, so
// that the linker keeps the export in every application library even though nothing in the
// library itself calls it.
#include <abi/engine_app_abi.h>
#include <runtime/event_loop.h>

#include <memory>

namespace {

// The loop that serves the library's C callbacks. The ABI gives the bind function no place to
// keep it but the library itself; it lives from binding until the embedder's shutdown call.
std::unique_ptr<engine::EventLoop> processLoop;

void releaseProcessLoop() { processLoop.reset(); }

}  // namespace

extern "C" ENGINE_APP_EXPORT int32_t engine_app_bind(const EngineServices* services, EngineAppCallbacks* callbacks) {
  if (!callbacks) return 1;
  // Said first, whatever the answer: an embedder of another version can then tell which.
  callbacks->version = ENGINE_APP_ABI_VERSION;
  if (!services || services->version != ENGINE_APP_ABI_VERSION || processLoop) return 1;
  processLoop = std::make_unique<engine::EventLoop>(*services);
  processLoop->fillCallbacks(*callbacks);
  // Added first, so it runs last: after every layer above has torn itself down.
  processLoop->addShutdownStep(releaseProcessLoop);
  return 0;
}
