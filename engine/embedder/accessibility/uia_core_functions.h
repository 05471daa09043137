// The functions of UIAutomationCore.dll that the provider calls, found at run time: MinGW has
// no import library for it, and a system without it (or an old Wine) still runs the view, only
// without a provider.
#pragma once

#include <embedder/accessibility/uia_declarations.h>

namespace engine::embedder::uia {

struct CoreFunctions {
  LRESULT(WINAPI* returnRawElementProvider)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*) = nullptr;
  HRESULT(WINAPI* hostProviderFromHwnd)(HWND, IRawElementProviderSimple**) = nullptr;
  HRESULT(WINAPI* raiseAutomationEvent)(IRawElementProviderSimple*, EVENTID) = nullptr;
  HRESULT(WINAPI* raisePropertyChangedEvent)(IRawElementProviderSimple*, PROPERTYID, VARIANT, VARIANT) = nullptr;
  HRESULT(WINAPI* raiseStructureChangedEvent)(IRawElementProviderSimple*, int, int*, int) = nullptr;
  HRESULT(WINAPI* raiseNotificationEvent)
  (IRawElementProviderSimple*, int kind, int processing, BSTR text, BSTR activityId) = nullptr;
  HRESULT(WINAPI* getReservedNotSupportedValue)(IUnknown**) = nullptr;

  bool usable() const { return returnRawElementProvider && hostProviderFromHwnd; }
};

// Loaded once from the system directory; every member null when the library is missing.
const CoreFunctions& coreFunctions();

}  // namespace engine::embedder::uia
