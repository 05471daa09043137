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
// The cast turns an unsigned literal into a negative HRESULT, which is what FAILED() tests. act()
// returns this one for a disabled node, except when the action is to focus it or to scroll it into
// view.
constexpr HRESULT kElementNotEnabled = static_cast<HRESULT>(0x80040200);
// The answer when the window is gone or the node's id is no longer in the mirror. Clients may hold
// a provider longer than its node lives, so this is an ordinary result.
constexpr HRESULT kElementNotAvailable = static_cast<HRESULT>(0x80040201);
// Returned by act() when the request was passed on and the application's side answered false.
constexpr HRESULT kInvalidOperation = static_cast<HRESULT>(0x80131509);
// First number of a runtime id. UI Automation puts the host window's own id in its place, so the
// numbers after it need to be unique within one window and no further.
constexpr int kAppendRuntimeId = 3;

// Control types.
constexpr long kButtonControl = 50000;
constexpr long kCheckBoxControl = 50002;
constexpr long kEditControl = 50004;
constexpr long kImageControl = 50006;
constexpr long kListItemControl = 50007;
constexpr long kListControl = 50008;
constexpr long kMenuControl = 50009;
constexpr long kMenuItemControl = 50011;
constexpr long kTextControl = 50020;
constexpr long kGroupControl = 50026;
constexpr long kPaneControl = 50033;

// Control patterns.
constexpr long kInvokePattern = 10000;
constexpr long kValuePattern = 10002;
constexpr long kScrollPattern = 10004;
constexpr long kTogglePattern = 10015;
constexpr long kScrollItemPattern = 10017;
constexpr long kTextPattern = 10014;
// A provider that answers this pattern answers kTextPattern as well, since ITextProvider2 extends
// ITextProvider; GetPatternProvider gives the same pointer for both.
constexpr long kTextPattern2 = 10024;

// Events.
constexpr long kStructureChangedEvent = 20002;
constexpr long kFocusChangedEvent = 20005;
constexpr long kLiveRegionChangedEvent = 20024;
constexpr long kMenuOpenedEvent = 20003;
constexpr long kMenuClosedEvent = 20007;
constexpr long kTextSelectionChangedEvent = 20014;
constexpr long kTextChangedEvent = 20015;
constexpr long kNotificationEvent = 20035;

// Properties MinGW's header does not name.
constexpr long kNameProperty = 30005;
constexpr long kToggleStateProperty = 30086;
constexpr long kValueProperty = 30045;
constexpr long kDescribedByProperty = 30105;
constexpr long kPositionInSetProperty = 30152;
constexpr long kSizeOfSetProperty = 30153;
constexpr long kHeadingLevelProperty = 30173;
constexpr long kHeadingLevelNone = 80050;  // HeadingLevel1 is the next, and so on to 9
constexpr long kIsReadOnlyAttribute = 40015;

// Text units, range endpoints, and how much can be selected.
constexpr int kUnitCharacter = 0;
// The units grow with their value, from a character up to the whole document.
constexpr int kUnitFormat = 1;
constexpr int kUnitWord = 2;
constexpr int kUnitLine = 3;
constexpr int kUnitParagraph = 4;
constexpr int kUnitPage = 5;
constexpr int kUnitDocument = 6;
constexpr int kEndpointStart = 0;
constexpr int kEndpointEnd = 1;
// One range at a time, the middle choice between no selection (0) and several ranges (2).
constexpr int kSingleSelection = 1;

// Notifications: an action completed, to be said after what is being said.
constexpr int kNotificationActionCompleted = 2;
constexpr int kNotificationProcessingAll = 2;

// Scroll amounts, and the percentage of a direction that does not scroll.
constexpr int kLargeDecrement = 0;
constexpr int kSmallDecrement = 1;
// The neutral amount lies in the middle of the enumeration, not at zero: a zeroed argument means a
// large step back, so "leave this direction alone" has to be given as 2.
constexpr int kNoAmount = 2;
constexpr int kLargeIncrement = 3;
constexpr int kSmallIncrement = 4;
// Works both ways: a getter returns it for a direction that cannot scroll, and SetScrollPercent
// takes it as "do not move this direction". -1 is exact as a double, so comparing with == is
// sound.
constexpr double kNoScroll = -1;

// The third state Windows defines, indeterminate (2), has no constant here, as get_ToggleState
// answers on or off.
constexpr int kToggleOff = 0;
constexpr int kToggleOn = 1;
constexpr int kLivePolite = 1;
constexpr int kStructureChildrenInvalidated = 2;

}  // namespace engine::embedder::uia

// The interfaces as Windows declares them, with its names.
// NOLINTBEGIN(readability-identifier-naming)
struct IInvokeProvider : public IUnknown {
  // In these interfaces the order of the methods is the order of the vtable slots that Windows
  // calls through. Adding, removing or reordering one makes callers land in the wrong method, with
  // no error from the compiler.
  virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};
// Ties the interface id to the type so that __uuidof works with MinGW. The macro specialises a
// global template, so it stands outside the namespace, and the id must match the one Windows asks
// for or QueryInterface will not recognise the request.
__CRT_UUID_DECL(IInvokeProvider, 0x54fcb24b, 0xe18e, 0x47a2, 0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2)

struct IToggleProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Toggle() = 0;
  // The state is one of kToggleOff and kToggleOn, passed as a plain int since the enumeration is
  // not declared here.
  virtual HRESULT STDMETHODCALLTYPE get_ToggleState(int* state) = 0;
};
__CRT_UUID_DECL(IToggleProvider, 0x56d00bd0, 0xc4f4, 0x433c, 0xa8, 0x36, 0x1a, 0x52, 0xa5, 0x7e, 0x08, 0x92)

struct IValueProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
  // The caller owns the string and frees it with SysFreeString, so each call has to allocate a new
  // one.
  virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) = 0;
  // BOOL is a 32-bit int holding TRUE or FALSE, unlike the 16-bit VARIANT_BOOL that goes into a
  // VARIANT.
  virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* readOnly) = 0;
};
__CRT_UUID_DECL(IValueProvider, 0xc7935180, 0x6fb3, 0x4201, 0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a)

struct IScrollProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Scroll(int horizontalAmount, int verticalAmount) = 0;
  // Percentages run from 0 to 100, or are kNoScroll for a direction to be left as it is.
  virtual HRESULT STDMETHODCALLTYPE SetScrollPercent(double horizontalPercent, double verticalPercent) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HorizontalScrollPercent(double* percent) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_VerticalScrollPercent(double* percent) = 0;
  // The share of the content that is in view, not a length: 200 units showing out of 800 is 25.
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

struct UiaPoint {
  // Screen coordinates. The struct is passed by value to RangeFromPoint, so its layout of two
  // doubles is part of the call's binary form.
  double x;
  double y;
};

struct ITextRangeProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider* range, BOOL* same) = 0;
  // The result is negative, zero or positive as this range's endpoint lies before, at or after the
  // target's.
  virtual HRESULT STDMETHODCALLTYPE CompareEndpoints(int endpoint, ITextRangeProvider* target, int targetEndpoint,
                                                     int* out) = 0;
  virtual HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(int unit) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value, BOOL backward,
                                                  ITextRangeProvider** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase, ITextRangeProvider** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID attribute, VARIANT* out) = 0;
  // An array of doubles, four for each rectangle: left, top, width, height.
  virtual HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** out) = 0;
  // A maxLength of -1 asks for the text without a limit.
  virtual HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* out) = 0;
  // A negative count moves backward, and moved reports the units really passed, which may be fewer
  // than asked for at the ends of the text.
  virtual HRESULT STDMETHODCALLTYPE Move(int unit, int count, int* moved) = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(int endpoint, int unit, int count, int* moved) = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveEndpointByRange(int endpoint, ITextRangeProvider* target,
                                                        int targetEndpoint) = 0;
  virtual HRESULT STDMETHODCALLTYPE Select() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** out) = 0;
};
__CRT_UUID_DECL(ITextRangeProvider, 0x5347ad7b, 0xc355, 0x46f8, 0xaf, 0xf5, 0x90, 0x90, 0x33, 0x58, 0x2f, 0x63)

struct ITextProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple* child, ITextRangeProvider** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE RangeFromPoint(UiaPoint point, ITextRangeProvider** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DocumentRange(ITextRangeProvider** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(int* out) = 0;
};
__CRT_UUID_DECL(ITextProvider, 0x3589c92c, 0x63f3, 0x4367, 0x99, 0xbb, 0xad, 0xa6, 0x53, 0xb7, 0x7c, 0xf2)

struct ITextProvider2 : public ITextProvider {
  // These slots follow those inherited from ITextProvider, which is why one pointer can serve both
  // interfaces.
  virtual HRESULT STDMETHODCALLTYPE RangeFromAnnotation(IRawElementProviderSimple* annotation,
                                                        ITextRangeProvider** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCaretRange(BOOL* isActive, ITextRangeProvider** out) = 0;
};
__CRT_UUID_DECL(ITextProvider2, 0x0dc5e6ed, 0x3e16, 0x4bf1, 0x8f, 0x9a, 0xa9, 0x79, 0x87, 0x8b, 0xc1, 0x95)
// NOLINTEND(readability-identifier-naming)
