// What UI Automation's providers need beyond MinGW's headers: the control-pattern interfaces
// this view implements, and the identifiers of control types, patterns and events, with the
// values Windows publishes for them. MinGW declares the element interfaces and property ids; its
// header of UIAutomationCore's functions does not compile as C++ (a parameter named new), and
// those functions are found at run time anyway (uia_core_functions.h).
#pragma once

#include <windows.h>

#include <ole2.h>
#include <uiautomationclient.h>
#include <uiautomationcore.h>

namespace engine::embedder::uia {

// WM_GETOBJECT's object id for UI Automation, and the provider's errors.
constexpr long kRootObjectId = -25;
constexpr HRESULT kElementNotEnabled = static_cast<HRESULT>(0x80040200);
constexpr HRESULT kElementNotAvailable = static_cast<HRESULT>(0x80040201);
constexpr HRESULT kInvalidOperation = static_cast<HRESULT>(0x80131509);
constexpr int kAppendRuntimeId = 3;

// Control types.
constexpr long kButtonControl = 50000;
constexpr long kCheckBoxControl = 50002;
constexpr long kEditControl = 50004;
constexpr long kImageControl = 50006;
constexpr long kListItemControl = 50007;
constexpr long kTextControl = 50020;
constexpr long kGroupControl = 50026;
constexpr long kPaneControl = 50033;

// Control patterns.
constexpr long kInvokePattern = 10000;
constexpr long kValuePattern = 10002;
constexpr long kScrollPattern = 10004;
constexpr long kTogglePattern = 10015;
constexpr long kScrollItemPattern = 10017;

// Events.
constexpr long kStructureChangedEvent = 20002;
constexpr long kFocusChangedEvent = 20005;
constexpr long kLiveRegionChangedEvent = 20024;

// Properties MinGW's header does not name.
constexpr long kNameProperty = 30005;
constexpr long kToggleStateProperty = 30086;

// Scroll amounts, and the percentage of a direction that does not scroll.
constexpr int kLargeDecrement = 0;
constexpr int kSmallDecrement = 1;
constexpr int kNoAmount = 2;
constexpr int kLargeIncrement = 3;
constexpr int kSmallIncrement = 4;
constexpr double kNoScroll = -1;

constexpr int kToggleOff = 0;
constexpr int kToggleOn = 1;
constexpr int kLivePolite = 1;
constexpr int kStructureChildrenInvalidated = 2;

}  // namespace engine::embedder::uia

struct IInvokeProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};
__CRT_UUID_DECL(IInvokeProvider, 0x54fcb24b, 0xe18e, 0x47a2, 0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2)

struct IToggleProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Toggle() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ToggleState(int* state) = 0;
};
__CRT_UUID_DECL(IToggleProvider, 0x56d00bd0, 0xc4f4, 0x433c, 0xa8, 0x36, 0x1a, 0x52, 0xa5, 0x7e, 0x08, 0x92)

struct IValueProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* readOnly) = 0;
};
__CRT_UUID_DECL(IValueProvider, 0xc7935180, 0x6fb3, 0x4201, 0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a)

struct IScrollProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Scroll(int horizontalAmount, int verticalAmount) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetScrollPercent(double horizontalPercent, double verticalPercent) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HorizontalScrollPercent(double* percent) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_VerticalScrollPercent(double* percent) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HorizontalViewSize(double* percent) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_VerticalViewSize(double* percent) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HorizontallyScrollable(BOOL* scrollable) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_VerticallyScrollable(BOOL* scrollable) = 0;
};
__CRT_UUID_DECL(IScrollProvider, 0xb38b8077, 0x1fc3, 0x42a5, 0x8c, 0xae, 0xd4, 0x0c, 0x22, 0x15, 0x05, 0x5a)

struct IScrollItemProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE ScrollIntoView() = 0;
};
__CRT_UUID_DECL(IScrollItemProvider, 0x2360c714, 0x4bf1, 0x4b26, 0xba, 0x65, 0x9b, 0x21, 0x31, 0x61, 0x27, 0xeb)
