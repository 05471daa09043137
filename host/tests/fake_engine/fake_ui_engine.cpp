// The fake ui_engine.dll (see fake_engine_control.h).
#include <embedder/engine_embedder.h>
#include "fake_engine_control.h"

#include <utility>

struct UiEngine {
  UiEngineNextFrameCallback nextFrame = nullptr;
  void* nextFrameData = nullptr;
};

// Owns its engine from creation on: the two are deleted together. A pointer to this struct also
// serves as the opaque view handle, so no separate view object exists.
struct UiEngineViewController {
  UiEngine* engine;
  HWND view;
};

namespace {

// A DLL's exports carry no context: the one fake engine's state lives here.
FakeEngineState state{};
// The engine created last, not owned here. It is cleared wherever that engine is deleted, so
// drawing a frame afterwards does nothing instead of reaching freed memory.
UiEngine* liveEngine = nullptr;

}  // namespace

extern "C" {

__declspec(dllexport) FakeEngineState* FakeEngineGetState(void) {
  // The address stays the same over resets, so a pointer taken earlier sees the zeros too.
  state = FakeEngineState{};
  return &state;
}

__declspec(dllexport) void FakeEngineDrawFrame(void) {
  if (!liveEngine || !liveEngine->nextFrame) return;
  // Cleared before the call: the callback is for one frame only.
  auto callback = std::exchange(liveEngine->nextFrame, nullptr);
  // The data is taken out before the callback runs as well, so a callback that registers itself
  // again keeps its new registration for the next frame.
  callback(std::exchange(liveEngine->nextFrameData, nullptr));
}

UiEngine* UiEngineCreate(const UiEngineProject*) {
  if (state.failEngineCreation) return nullptr;
  ++state.enginesCreated;
  return liveEngine = new UiEngine;
}

UiEngineViewController* UiEngineViewControllerCreate(int32_t width, int32_t height, UiEngine* engine) {
  ++state.controllerCreations;
  if (!engine) return nullptr;
  // The engine is consumed even when this fails: the caller gets null and must not use the engine
  // again.
  if (state.failControllerCreation) {
    if (liveEngine == engine) liveEngine = nullptr;
    delete engine;
    return nullptr;
  }
  state.viewWidth = width;
  state.viewHeight = height;
  // A WS_CHILD window needs a parent at creation and the caller names none, so the desktop window
  // takes that place.
  HWND view = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, GetDesktopWindow(),
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  return new UiEngineViewController{engine, view};
}

void UiEngineViewControllerDestroy(UiEngineViewController* controller) {
  if (!controller) return;
  ++state.controllersDestroyed;
  DestroyWindow(controller->view);
  if (liveEngine == controller->engine) liveEngine = nullptr;
  delete controller->engine;
  delete controller;
}

UiEngine* UiEngineViewControllerGetEngine(UiEngineViewController* controller) {
  return controller ? controller->engine : nullptr;
}

UiEngineView* UiEngineViewControllerGetView(UiEngineViewController* controller) {
  return controller ? reinterpret_cast<UiEngineView*>(controller) : nullptr;
}

HWND UiEngineViewGetHwnd(UiEngineView* view) {
  return view ? reinterpret_cast<UiEngineViewController*>(view)->view : nullptr;
}

int32_t UiEngineViewControllerHandleTopLevelWindowProc(UiEngineViewController* controller, HWND, UINT message, WPARAM,
                                                       LPARAM, LRESULT* result) {
  if (!controller) return 0;
  ++state.messagesSeen;
  // Zero means no message is handled, so message 0 (WM_NULL) can't be chosen. Every call with a
  // controller is counted, and the result is written only when 1 is returned.
  if (state.handledMessage == 0 || message != state.handledMessage) return 0;
  *result = state.handledResult;
  return 1;
}

void UiEngineViewControllerForceRedraw(UiEngineViewController* controller) {
  if (controller) ++state.forcedRedraws;
}

void UiEngineSetNextFrameCallback(UiEngine* engine, UiEngineNextFrameCallback callback, void* userData) {
  if (!engine) return;
  engine->nextFrame = callback;
  engine->nextFrameData = userData;
}

void UiEngineReloadSystemFonts(UiEngine* engine) {
  if (engine) ++state.fontReloads;
}

UINT UiEngineGetDpiForMonitor(HMONITOR) { return state.monitorDpi ? state.monitorDpi : 96; }

void UiEngineResyncOutputStreams(void) {}

}  // extern "C"
