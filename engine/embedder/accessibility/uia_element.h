// UiaElement: one node of the view's accessibility tree as a UI Automation provider: a fragment
// with navigation, runtime id, bounds in screen pixels and focus, and the patterns of its role
// (Invoke for buttons and menu items, Toggle for check boxes, Value and Text for fields,
// ScrollItem for all). The
// element of identity 0 is the fragment root: the view itself, hosted by its window.
#pragma once

#include <embedder/accessibility/accessibility_bridge.h>
#include <embedder/accessibility/uia_declarations.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace engine::embedder {

class UiaElement final : public IRawElementProviderSimple,
                         public IRawElementProviderFragment,
                         public IRawElementProviderFragmentRoot,
                         public IInvokeProvider,
                         public IToggleProvider,
                         public IValueProvider,
                         public IScrollProvider,
                         public IScrollItemProvider,
                         public ITextProvider2 {
 public:
  static constexpr std::uint64_t kRoot = 0;
  // A new element with one reference, which the caller owns.
  static UiaElement* create(std::shared_ptr<AccessibilityState> state, std::uint64_t id);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IRawElementProviderSimple
  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override;
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** out) override;
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* out) override;
  HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** out) override;

  // IRawElementProviderFragment
  HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment** out) override;
  HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) override;
  HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* out) override;
  HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) override;
  HRESULT STDMETHODCALLTYPE SetFocus() override;
  HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** out) override;

  // IRawElementProviderFragmentRoot
  HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** out) override;
  HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** out) override;

  // Patterns
  HRESULT STDMETHODCALLTYPE Invoke() override;
  HRESULT STDMETHODCALLTYPE Toggle() override;
  HRESULT STDMETHODCALLTYPE get_ToggleState(int* state) override;
  HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* readOnly) override;
  HRESULT STDMETHODCALLTYPE ScrollIntoView() override;
  HRESULT STDMETHODCALLTYPE Scroll(int horizontalAmount, int verticalAmount) override;
  HRESULT STDMETHODCALLTYPE SetScrollPercent(double horizontalPercent, double verticalPercent) override;
  HRESULT STDMETHODCALLTYPE get_HorizontalScrollPercent(double* percent) override;
  HRESULT STDMETHODCALLTYPE get_VerticalScrollPercent(double* percent) override;
  HRESULT STDMETHODCALLTYPE get_HorizontalViewSize(double* percent) override;
  HRESULT STDMETHODCALLTYPE get_VerticalViewSize(double* percent) override;
  HRESULT STDMETHODCALLTYPE get_HorizontallyScrollable(BOOL* scrollable) override;
  HRESULT STDMETHODCALLTYPE get_VerticallyScrollable(BOOL* scrollable) override;
  HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** out) override;
  HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** out) override;
  HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple* child, ITextRangeProvider** out) override;
  HRESULT STDMETHODCALLTYPE RangeFromPoint(UiaPoint point, ITextRangeProvider** out) override;
  HRESULT STDMETHODCALLTYPE get_DocumentRange(ITextRangeProvider** out) override;
  HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(int* out) override;
  HRESULT STDMETHODCALLTYPE RangeFromAnnotation(IRawElementProviderSimple* annotation,
                                                ITextRangeProvider** out) override;
  HRESULT STDMETHODCALLTYPE GetCaretRange(BOOL* isActive, ITextRangeProvider** out) override;

 private:
  UiaElement(std::shared_ptr<AccessibilityState> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}
  ~UiaElement() = default;

  // The node this element stands for; null (and the element unavailable) once it has gone.
  const abi::MirroredNode* node() const;
  bool available() const;
  HRESULT act(EngineAccessibilityAction action, const char* utf8 = nullptr, double number = 0);
  // This element's node when it is a scroll view; null otherwise.
  const abi::MirroredNode* scrollView() const;
  // This element's node when it is a field with text; null otherwise.
  const abi::MirroredNode* field() const;
  IRawElementProviderFragment* fragmentFor(std::uint64_t id) const;
  // The view's client origin on the screen, in physical pixels.
  POINT viewOrigin() const;

  std::shared_ptr<AccessibilityState> state_;
  const std::uint64_t id_;
  std::atomic<ULONG> references_{1};
};

}  // namespace engine::embedder
