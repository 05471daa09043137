#include "engine_view_controller.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace host {

namespace {

// The C project points into `project`; the argument pointers live only as long as this call,
// which is all the engine asks (it copies what it keeps).
UiEngine* CreateEngine(const EngineProject& project) {
  std::vector<const char*> arguments;
  arguments.reserve(project.entryPointArguments.size());
  for (const std::string& argument : project.entryPointArguments) arguments.push_back(argument.c_str());

  UiEngineProject description{};
  description.size = sizeof(description);
  description.assetsPath = project.assetsPath.c_str();
  description.icuDataPath = project.icuDataPath.c_str();
  description.applicationLibraryPath = project.applicationLibraryPath.c_str();
  description.entryPointName = project.entryPointName.c_str();
  description.entryPointArgumentCount = static_cast<int32_t>(arguments.size());
  description.entryPointArguments = arguments.empty() ? nullptr : arguments.data();
  for (std::size_t i = 0; i < project.engineOptions.size(); ++i)
    description.engineOptions[i] = project.engineOptions[i];
  return UiEngineCreate(&description);
}

}  // namespace

EngineViewController::EngineViewController(int32_t width, int32_t height, const EngineProject& project) {
  // No view controller is asked for on an engine that could not be made.
  if (UiEngine* engine = CreateEngine(project)) controller.reset(UiEngineViewControllerCreate(width, height, engine));
  if (!controller) {
    std::fputs("Failed to create view controller.\n", stderr);
    std::fflush(stderr);
  }
}

EngineViewController::~EngineViewController() = default;

UiEngine* EngineViewController::engine() const { return UiEngineViewControllerGetEngine(controller.get()); }

UiEngineView* EngineViewController::view() const { return UiEngineViewControllerGetView(controller.get()); }

HWND EngineViewController::viewWindow() const { return UiEngineViewGetHwnd(view()); }

std::optional<LRESULT> EngineViewController::HandleTopLevelWindowProc(HWND window, UINT message, WPARAM wparam,
                                                                      LPARAM lparam) {
  LRESULT result = 0;
  if (UiEngineViewControllerHandleTopLevelWindowProc(controller.get(), window, message, wparam, lparam, &result)) {
    return result;
  }
  return std::nullopt;
}

void EngineViewController::SetNextFrameCallback(std::function<void()> callback) {
  nextFrameCallback = std::move(callback);
  UiEngineSetNextFrameCallback(engine(), RunNextFrameCallback, this);
}

void EngineViewController::RunNextFrameCallback(void* self) {
  // Taken out before it runs, so that a later frame finds nothing to call again.
  auto callback = std::exchange(static_cast<EngineViewController*>(self)->nextFrameCallback, nullptr);
  if (callback) callback();
}

void EngineViewController::ForceRedraw() { UiEngineViewControllerForceRedraw(controller.get()); }

void EngineViewController::ReloadSystemFonts() { UiEngineReloadSystemFonts(engine()); }

}  // namespace host
