// The C API: each function turns the opaque handles back into the C++ objects and keeps
// exceptions from crossing into the host.
#include <embedder/diagnostics.h>
#include <embedder/embedded_engine.h>
#include <embedder/embedder_error.h>
#include <embedder/engine_embedder.h>
#include <embedder/view_controller.h>

#include <shellscalingapi.h>

#include <exception>
#include <string>

using engine::embedder::EmbeddedEngine;
using engine::embedder::ViewController;
using engine::embedder::ViewWindow;

namespace {

// The handles are bare casts with no check, and null stays null, so each caller tests for null
// before using the object.
EmbeddedEngine* fromHandle(UiEngine* engine) { return reinterpret_cast<EmbeddedEngine*>(engine); }
ViewController* fromHandle(UiEngineViewController* controller) { return reinterpret_cast<ViewController*>(controller); }
ViewWindow* fromHandle(UiEngineView* view) { return reinterpret_cast<ViewWindow*>(view); }

void reportFailure(const char* what, const std::exception& error) {
  engine::embedder::writeDiagnosticLine(std::string("ui_engine: ") + what + ": " + error.what());
}

}  // namespace

extern "C" {

UiEngine* UiEngineCreate(const UiEngineProject* project) {
  try {
    // Thrown inside the try so that a null project ends like a failed creation: one diagnostic
    // line, then null.
    if (!project) throw engine::embedder::EmbedderError("no project");
    // From release() on, no C++ object owns the engine; the host holds it by raw pointer until
    // UiEngineViewControllerCreate takes it back.
    return reinterpret_cast<UiEngine*>(EmbeddedEngine::create(*project).release());
  } catch (const std::exception& error) {
    reportFailure("cannot create the engine", error);
    return nullptr;
  }
}

UiEngineViewController* UiEngineViewControllerCreate(int32_t width, int32_t height, UiEngine* engine) {
  if (!engine) return nullptr;
  // Ownership is taken before anything can throw. If the allocation or the constructor fails, a
  // unique_ptr still destroys the engine, so the host must not use its handle after a null return.
  std::unique_ptr<EmbeddedEngine> owned(fromHandle(engine));
  try {
    return reinterpret_cast<UiEngineViewController*>(new ViewController(width, height, std::move(owned)));
  } catch (const std::exception& error) {
    reportFailure("cannot create the view controller", error);
    return nullptr;
  }
}

void UiEngineViewControllerDestroy(UiEngineViewController* controller) { delete fromHandle(controller); }

UiEngine* UiEngineViewControllerGetEngine(UiEngineViewController* controller) {
  // The handle is the address of the controller's own engine, not a new reference: the host must
  // not release it, and it is dead once the controller is destroyed.
  return controller ? reinterpret_cast<UiEngine*>(&fromHandle(controller)->engine()) : nullptr;
}

UiEngineView* UiEngineViewControllerGetView(UiEngineViewController* controller) {
  return controller ? reinterpret_cast<UiEngineView*>(&fromHandle(controller)->view()) : nullptr;
}

HWND UiEngineViewGetHwnd(UiEngineView* view) { return view ? fromHandle(view)->handle() : nullptr; }

int32_t UiEngineViewControllerHandleTopLevelWindowProc(UiEngineViewController* controller, HWND window, UINT message,
                                                       WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (!controller) return 0;
  LRESULT value = 0;
  const bool handled = fromHandle(controller)->handleTopLevelMessage(window, message, wparam, lparam, value);
  // The host's result is written only for a handled message, so on 0 it keeps its earlier value; a
  // null result is allowed and the value is then dropped.
  if (handled && result) *result = value;
  return handled ? 1 : 0;
}

void UiEngineViewControllerForceRedraw(UiEngineViewController* controller) {
  if (controller) fromHandle(controller)->forceRedraw();
}

void UiEngineSetNextFrameCallback(UiEngine* engine, UiEngineNextFrameCallback callback, void* userData) {
  if (engine) fromHandle(engine)->setNextFrameCallback(callback, userData);
}

void UiEngineReloadSystemFonts(UiEngine* engine) {
  if (engine) fromHandle(engine)->reloadSystemFonts();
}

UINT UiEngineGetDpiForMonitor(HMONITOR monitor) {
  // A SHCORE that cannot be loaded answers 0 through the delay-load hook, which is S_OK to an
  // HRESULT: x stays 0 then, and 0 is no answer.
  UINT x = 0, y = 0;
  // Both axes must be received, but only x is reported. A null monitor skips the call and goes
  // straight to the system DPI.
  if (monitor && SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) && x != 0) return x;
  // No per-monitor answer (an invalid handle, or a system without it): the system DPI.
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  // Without a screen device context dpi is 0 and the answer is 96, so the function never returns 0
  // and a host may divide by it.
  return dpi > 0 ? static_cast<UINT>(dpi) : 96u;
}

void UiEngineResyncOutputStreams(void) { engine::embedder::resyncOutputStreams(); }

}  // extern "C"
