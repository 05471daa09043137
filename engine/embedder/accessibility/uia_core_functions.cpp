/*
 * Looks up the UI Automation functions by name on first use and keeps the resulting table for the
 * rest of the process.
 */
#include "uia_core_functions.h"

namespace engine::embedder::uia {

namespace {

template <class F>
void resolve(HMODULE module, const char* name, F& function) {
  // An export that is not found leaves its member null, so callers test each pointer they use.
  function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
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
  resolve(module, "UiaRaiseStructureChangedEvent", f.raiseStructureChangedEvent);
  return f;
}

}  // namespace

const CoreFunctions& coreFunctions() {
  // Initialised once, even with concurrent first calls; a failed load is kept too and not retried.
  static const CoreFunctions functions = load();
  return functions;
}

}  // namespace engine::embedder::uia
