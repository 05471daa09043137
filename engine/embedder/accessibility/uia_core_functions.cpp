#include <embedder/accessibility/uia_core_functions.h>

#include <cstdlib>

namespace engine::embedder::uia {

namespace {

template <class F>
void resolve(HMODULE module, const char* name, F& function) {
  // An export that is not found leaves its member null, so callers test each pointer they use.
  function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Wine tells its version through ntdll; Windows has no such function.
bool wineOlderThan(int major) {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  using Version = const char*(CDECL*)();
  const auto version =
      ntdll ? reinterpret_cast<Version>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version"))) : nullptr;
  return version && version() && std::atoi(version()) < major;
}

CoreFunctions load() {
  CoreFunctions f;
  // Kept loaded for the life of the process, as the providers it serves may be.
  HMODULE module = LoadLibraryExW(L"UIAutomationCore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module) return f;
  resolve(module, "UiaReturnRawElementProvider", f.returnRawElementProvider);
  resolve(module, "UiaHostProviderFromHwnd", f.hostProviderFromHwnd);
  resolve(module, "UiaRaiseAutomationEvent", f.raiseAutomationEvent);
  resolve(module, "UiaRaiseAutomationPropertyChangedEvent", f.raisePropertyChangedEvent);
  // Wine before 9 exports this one as a stub that raises an exception through the caller.
  if (!wineOlderThan(9)) resolve(module, "UiaRaiseStructureChangedEvent", f.raiseStructureChangedEvent);
  resolve(module, "UiaRaiseNotificationEvent", f.raiseNotificationEvent);
  resolve(module, "UiaGetReservedNotSupportedValue", f.getReservedNotSupportedValue);
  return f;
}

}  // namespace

const CoreFunctions& coreFunctions() {
  // Initialised once, even with concurrent first calls; a failed load is kept too and not retried.
  static const CoreFunctions functions = load();
  return functions;
}

}  // namespace engine::embedder::uia
