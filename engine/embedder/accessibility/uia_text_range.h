// UiaTextRange: a stretch of a field's text for UI Automation's Text pattern, between two
// offsets in UTF-16 units (what clients count in), over the field as the mirror last had it.
// Screen readers read characters, words and the whole line through it as the caret moves, and
// Magnifier follows the caret's rectangle.
//
// A field is one line: line, paragraph, page and document are all its whole text; format runs
// are words. A password's text is its bullets, so nothing read here can give its characters.
// Like the elements, a range holds the node's identity and the shared state, never a pointer
// into the mirror: once the field has gone it answers UIA_E_ELEMENTNOTAVAILABLE.
#pragma once

#include <embedder/accessibility/accessibility_bridge.h>
#include <embedder/accessibility/uia_declarations.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::embedder {

// A field's text as the Text pattern sees it: UTF-16, with the caret's x before each unit and
// after the last (a unit inside a surrogate pair stands where its pair starts), in view pixels.
struct FieldText {
  std::wstring text;
  std::vector<double> x;
  int anchor = 0, caret = 0;
  double left = 0, right = 0;  // the field's box
  double lineY = 0, lineHeight = 0;
  int length() const { return static_cast<int>(text.size()); }
  int selectionStart() const { return anchor < caret ? anchor : caret; }
  int selectionEnd() const { return anchor < caret ? caret : anchor; }
  // The unit offset nearest to a view x.
  int offsetNearest(double viewX) const;
};

FieldText fieldTextOf(const abi::MirroredNode& node);

// Where moving from offset by one unit lands (forward or back), clamped to the text; the
// start of the unit holding offset with forward false and offset at a boundary excluded.
int nextBoundary(const FieldText& text, int unit, int offset);
int previousBoundary(const FieldText& text, int unit, int offset);

class UiaTextRange final : public ITextRangeProvider {
 public:
  // A new range with one reference, which the caller owns.
  static UiaTextRange* create(std::shared_ptr<AccessibilityState> state, std::uint64_t id, int start, int end);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider** out) override;
  HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider* range, BOOL* same) override;
  HRESULT STDMETHODCALLTYPE CompareEndpoints(int endpoint, ITextRangeProvider* target, int targetEndpoint,
                                             int* out) override;
  HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(int unit) override;
  HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value, BOOL backward,
                                          ITextRangeProvider** out) override;
  HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase, ITextRangeProvider** out) override;
  HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID attribute, VARIANT* out) override;
  HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** out) override;
  HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** out) override;
  HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* out) override;
  HRESULT STDMETHODCALLTYPE Move(int unit, int count, int* moved) override;
  HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(int endpoint, int unit, int count, int* moved) override;
  HRESULT STDMETHODCALLTYPE MoveEndpointByRange(int endpoint, ITextRangeProvider* target, int targetEndpoint) override;
  HRESULT STDMETHODCALLTYPE Select() override;
  HRESULT STDMETHODCALLTYPE AddToSelection() override;
  HRESULT STDMETHODCALLTYPE RemoveFromSelection() override;
  HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) override;
  HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** out) override;

 private:
  UiaTextRange(std::shared_ptr<AccessibilityState> state, std::uint64_t id, int start, int end)
      : state_(std::move(state)), id_(id), start_(start), end_(end) {}
  ~UiaTextRange() = default;

  // The field's text now, with both endpoints brought within it; false once it has gone.
  bool current(FieldText& text);
  // Another range of ours over the same field; null for anything else.
  static UiaTextRange* ours(ITextRangeProvider* range);
  int& endpoint(int which) { return which == uia::kEndpointStart ? start_ : end_; }

  std::shared_ptr<AccessibilityState> state_;
  const std::uint64_t id_;
  int start_, end_;
  std::atomic<ULONG> references_{1};
};

// A SAFEARRAY of ranges for GetSelection and GetVisibleRanges; it holds its own references.
SAFEARRAY* rangeArray(const std::vector<UiaTextRange*>& ranges);

}  // namespace engine::embedder
