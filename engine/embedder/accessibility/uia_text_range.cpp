#include <embedder/accessibility/uia_text_range.h>

#include <base/utf16.h>
#include <embedder/accessibility/uia_core_functions.h>
#include <embedder/accessibility/uia_element.h>

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace engine::embedder {

namespace {

// Asked of a range handed back to us, to know it for one of ours; no other object answers it.
constexpr GUID kOwnRange = {0x7d1c4b2e, 0x93a4, 0x4f0b, {0x8e, 0x61, 0x2f, 0x5a, 0x0c, 0x77, 0xd3, 0x19}};

bool isHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Words are runs of letters and digits, or of other marks, with the spaces after them, so that
// a URL is read in its parts. A password's bullets are one word.
enum class CharClass { Space, Word, Mark };
CharClass classOf(wchar_t c) {
  if (std::iswspace(c)) return CharClass::Space;
  if (std::iswalnum(c) || isHighSurrogate(c) || isLowSurrogate(c) || c > 0x024F) {
    return c == 0x2022 ? CharClass::Mark : CharClass::Word;
  }
  return CharClass::Mark;
}

bool isWordStart(const std::wstring& text, int i) {
  if (i <= 0) return true;
  if (i >= static_cast<int>(text.size())) return true;
  const CharClass here = classOf(text[i]), before = classOf(text[i - 1]);
  return here != CharClass::Space && here != before;
}

// Units the field has: a unit it lacks counts as the next larger one.
int effectiveUnit(int unit) {
  switch (unit) {
    case uia::kUnitCharacter:
      return uia::kUnitCharacter;
    case uia::kUnitFormat:
    case uia::kUnitWord:
      return uia::kUnitWord;
    default:
      return uia::kUnitDocument;
  }
}

}  // namespace

int FieldText::offsetNearest(double viewX) const {
  int best = 0;
  for (int i = 1; i < static_cast<int>(x.size()); ++i) {
    if (std::abs(x[i] - viewX) < std::abs(x[best] - viewX)) best = i;
  }
  return best;
}

FieldText fieldTextOf(const abi::MirroredNode& node) {
  FieldText t;
  t.left = node.x;
  t.right = node.x + node.width;
  t.lineY = node.lineY;
  t.lineHeight = node.lineHeight;
  // Code point by code point, so that each UTF-16 unit gets the stop of the code point it is in.
  const std::string& utf8 = node.text;
  int codePoint = 0;
  auto stopAt = [&](int i) { return i < static_cast<int>(node.textStops.size()) ? node.textStops[i] : node.x; };
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t length = 1;
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    length = std::min(length, utf8.size() - i);
    const std::wstring units = base::utf8ToWide(utf8.substr(i, length)).text;
    if (codePoint == node.selectionAnchor) t.anchor = static_cast<int>(t.text.size());
    if (codePoint == node.selectionCaret) t.caret = static_cast<int>(t.text.size());
    for (std::size_t u = 0; u < units.size(); ++u) t.x.push_back(stopAt(codePoint));
    t.text += units;
    ++codePoint;
    i += length;
  }
  if (codePoint <= node.selectionAnchor) t.anchor = static_cast<int>(t.text.size());
  if (codePoint <= node.selectionCaret) t.caret = static_cast<int>(t.text.size());
  t.x.push_back(stopAt(codePoint));
  return t;
}

int nextBoundary(const FieldText& t, int unit, int offset) {
  const int length = t.length();
  if (offset >= length) return length;
  switch (effectiveUnit(unit)) {
    case uia::kUnitCharacter:
      return offset + (isHighSurrogate(t.text[offset]) && offset + 1 < length ? 2 : 1);
    case uia::kUnitWord: {
      int i = offset + 1;
      while (i < length && !isWordStart(t.text, i)) ++i;
      return i;
    }
    default:
      return length;
  }
}

int previousBoundary(const FieldText& t, int unit, int offset) {
  if (offset <= 0) return 0;
  switch (effectiveUnit(unit)) {
    case uia::kUnitCharacter:
      return offset - (offset >= 2 && isLowSurrogate(t.text[offset - 1]) ? 2 : 1);
    case uia::kUnitWord: {
      int i = offset - 1;
      while (i > 0 && !isWordStart(t.text, i)) --i;
      return i;
    }
    default:
      return 0;
  }
}

namespace {

bool atBoundary(const FieldText& t, int unit, int offset) {
  if (offset <= 0 || offset >= t.length()) return true;
  switch (effectiveUnit(unit)) {
    case uia::kUnitCharacter:
      return !isLowSurrogate(t.text[offset]);
    case uia::kUnitWord:
      return isWordStart(t.text, offset);
    default:
      return false;
  }
}

// The start of the unit that holds offset.
int unitStart(const FieldText& t, int unit, int offset) {
  return atBoundary(t, unit, offset) ? offset : previousBoundary(t, unit, offset);
}

// Moves offset by count boundaries of unit (back when negative); returns how many it moved.
int moveBy(const FieldText& t, int unit, int count, int& offset) {
  int moved = 0;
  while (moved < count && offset < t.length()) {
    offset = nextBoundary(t, unit, offset);
    ++moved;
  }
  while (moved > count && offset > 0) {
    offset = previousBoundary(t, unit, offset);
    --moved;
  }
  return moved;
}

}  // namespace

UiaTextRange* UiaTextRange::create(std::shared_ptr<AccessibilityState> state, std::uint64_t id, int start, int end) {
  return new UiaTextRange(std::move(state), id, std::min(start, end), std::max(start, end));
}

HRESULT UiaTextRange::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == __uuidof(IUnknown) || iid == __uuidof(ITextRangeProvider)) {
    *out = static_cast<ITextRangeProvider*>(this);
  } else if (iid == kOwnRange) {
    *out = this;
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG UiaTextRange::AddRef() { return ++references_; }

ULONG UiaTextRange::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

bool UiaTextRange::current(FieldText& text) {
  if (!state_->view) return false;
  const abi::MirroredNode* node = state_->mirror.find(id_);
  if (!node || !node->hasText) return false;
  text = fieldTextOf(*node);
  // The text may have shrunk since the range was made: it keeps what is left of it.
  start_ = std::clamp(start_, 0, text.length());
  end_ = std::clamp(end_, start_, text.length());
  return true;
}

UiaTextRange* UiaTextRange::ours(ITextRangeProvider* range) {
  if (!range) return nullptr;
  void* own = nullptr;
  if (FAILED(range->QueryInterface(kOwnRange, &own)) || !own) return nullptr;
  auto* found = static_cast<UiaTextRange*>(own);
  found->Release();  // the caller holds the range for the duration of the call
  return found;
}

HRESULT UiaTextRange::Clone(ITextRangeProvider** out) {
  if (!out) return E_POINTER;
  *out = create(state_, id_, start_, end_);
  return S_OK;
}

HRESULT UiaTextRange::Compare(ITextRangeProvider* range, BOOL* same) {
  if (!same) return E_POINTER;
  UiaTextRange* other = ours(range);
  if (!other) return E_INVALIDARG;
  *same = other->id_ == id_ && other->start_ == start_ && other->end_ == end_;
  return S_OK;
}

HRESULT UiaTextRange::CompareEndpoints(int which, ITextRangeProvider* target, int targetEndpoint, int* out) {
  if (!out) return E_POINTER;
  UiaTextRange* other = ours(target);
  if (!other || other->id_ != id_) return E_INVALIDARG;
  *out = endpoint(which) - other->endpoint(targetEndpoint);
  return S_OK;
}

HRESULT UiaTextRange::ExpandToEnclosingUnit(int unit) {
  FieldText t;
  if (!current(t)) return uia::kElementNotAvailable;
  start_ = unitStart(t, unit, start_);
  // At the very end there is no unit to take: the range stays empty there, as a caret.
  end_ = start_ < t.length() ? nextBoundary(t, unit, start_) : start_;
  if (effectiveUnit(unit) == uia::kUnitDocument) {
    start_ = 0;
    end_ = t.length();
  }
  return S_OK;
}

HRESULT UiaTextRange::FindAttribute(TEXTATTRIBUTEID, VARIANT, BOOL, ITextRangeProvider** out) {
  if (!out) return E_POINTER;
  *out = nullptr;  // the text is all of one format: no run starts anywhere
  return S_OK;
}

HRESULT UiaTextRange::FindText(BSTR text, BOOL backward, BOOL ignoreCase, ITextRangeProvider** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!text) return E_INVALIDARG;
  FieldText t;
  if (!current(t)) return uia::kElementNotAvailable;
  std::wstring haystack = t.text.substr(start_, end_ - start_), needle(text);
  if (needle.empty()) return E_INVALIDARG;
  if (ignoreCase) {
    for (wchar_t& c : haystack) c = std::towlower(c);
    for (wchar_t& c : needle) c = std::towlower(c);
  }
  const std::size_t at = backward ? haystack.rfind(needle) : haystack.find(needle);
  if (at == std::wstring::npos) return S_OK;
  const int found = start_ + static_cast<int>(at);
  *out = create(state_, id_, found, found + static_cast<int>(needle.size()));
  return S_OK;
}

HRESULT UiaTextRange::GetAttributeValue(TEXTATTRIBUTEID attribute, VARIANT* out) {
  if (!out) return E_POINTER;
  VariantInit(out);
  const abi::MirroredNode* node = state_->view ? state_->mirror.find(id_) : nullptr;
  if (!node) return uia::kElementNotAvailable;
  if (attribute == uia::kIsReadOnlyAttribute) {
    out->vt = VT_BOOL;
    out->boolVal = node->has(ENGINE_A11Y_READ_ONLY) || !node->has(ENGINE_A11Y_ENABLED) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  // Anything else is not known here; the core's own marker says so, as clients expect.
  if (const auto notSupported = uia::coreFunctions().getReservedNotSupportedValue) {
    IUnknown* marker = nullptr;
    if (SUCCEEDED(notSupported(&marker)) && marker) {
      out->vt = VT_UNKNOWN;
      out->punkVal = marker;
    }
  }
  return S_OK;
}

HRESULT UiaTextRange::GetBoundingRectangles(SAFEARRAY** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  FieldText t;
  if (!current(t)) return uia::kElementNotAvailable;
  POINT origin{0, 0};
  ClientToScreen(state_->view, &origin);
  // One line, cut to what the field shows: a caret is one pixel wide where it stands.
  double left = std::max(t.x[start_], t.left), right = std::min(t.x[end_], t.right);
  if (start_ == end_) right = left + 1;
  std::vector<double> rect;
  if (right > left && t.x[start_] <= t.right && t.x[end_] >= t.left) {
    rect = {origin.x + left, origin.y + t.lineY, right - left, t.lineHeight};
  }
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(rect.size()));
  if (!array) return E_OUTOFMEMORY;
  for (LONG i = 0; i < static_cast<LONG>(rect.size()); ++i) SafeArrayPutElement(array, &i, &rect[i]);
  *out = array;
  return S_OK;
}

HRESULT UiaTextRange::GetEnclosingElement(IRawElementProviderSimple** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  FieldText t;
  if (!current(t)) return uia::kElementNotAvailable;
  *out = static_cast<IRawElementProviderSimple*>(UiaElement::create(state_, id_));
  return S_OK;
}

HRESULT UiaTextRange::GetText(int maxLength, BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (maxLength < -1) return E_INVALIDARG;
  FieldText t;
  if (!current(t)) return uia::kElementNotAvailable;
  int count = end_ - start_;
  if (maxLength >= 0) count = std::min(count, maxLength);
  *out = SysAllocStringLen(t.text.data() + start_, static_cast<UINT>(count));
  return S_OK;
}

HRESULT UiaTextRange::Move(int unit, int count, int* moved) {
  if (!moved) return E_POINTER;
  *moved = 0;
  FieldText t;
  if (!current(t)) return uia::kElementNotAvailable;
  if (count == 0) return S_OK;
  // A caret moves as a caret; a range that spans text moves as one unit, from its unit's start,
  // and only onto a unit that exists (never past the last one).
  const bool degenerate = start_ == end_;
  int offset = degenerate ? start_ : unitStart(t, unit, start_);
  if (count > 0) {
    while (*moved < count) {
      const int next = nextBoundary(t, unit, offset);
      if (next == offset || (!degenerate && next >= t.length())) break;
      offset = next;
      ++*moved;
    }
  } else {
    if (!atBoundary(t, unit, offset)) {
      offset = previousBoundary(t, unit, offset);
      --*moved;
    }
    while (*moved > count && offset > 0) {
      offset = previousBoundary(t, unit, offset);
      --*moved;
    }
  }
  start_ = offset;
  end_ = degenerate ? offset : nextBoundary(t, unit, offset);
  if (!degenerate && effectiveUnit(unit) == uia::kUnitDocument) {
    start_ = 0;
    end_ = t.length();
  }
  return S_OK;
}

HRESULT UiaTextRange::MoveEndpointByUnit(int which, int unit, int count, int* moved) {
  if (!moved) return E_POINTER;
  *moved = 0;
  if (which != uia::kEndpointStart && which != uia::kEndpointEnd) return E_INVALIDARG;
  FieldText t;
  if (!current(t)) return uia::kElementNotAvailable;
  int& offset = endpoint(which);
  // From inside a unit, the first step back lands on that unit's start.
  if (count < 0 && !atBoundary(t, unit, offset)) {
    offset = previousBoundary(t, unit, offset);
    *moved = -1;
    ++count;
  }
  *moved += moveBy(t, unit, count, offset);
  // An endpoint that passes the other one takes it along.
  if (which == uia::kEndpointStart && start_ > end_) end_ = start_;
  if (which == uia::kEndpointEnd && end_ < start_) start_ = end_;
  return S_OK;
}

HRESULT UiaTextRange::MoveEndpointByRange(int which, ITextRangeProvider* target, int targetEndpoint) {
  UiaTextRange* other = ours(target);
  if (!other || other->id_ != id_) return E_INVALIDARG;
  if (which != uia::kEndpointStart && which != uia::kEndpointEnd) return E_INVALIDARG;
  endpoint(which) = other->endpoint(targetEndpoint);
  if (which == uia::kEndpointStart && start_ > end_) end_ = start_;
  if (which == uia::kEndpointEnd && end_ < start_) start_ = end_;
  return S_OK;
}

HRESULT UiaTextRange::Select() {
  FieldText t;
  if (!current(t)) return uia::kElementNotAvailable;
  const abi::MirroredNode* node = state_->mirror.find(id_);
  if (!node->has(ENGINE_A11Y_ENABLED)) return uia::kElementNotEnabled;
  // The application counts in code points: the units before each endpoint that start one.
  auto codePoints = [&](int units) {
    int count = 0;
    for (int i = 0; i < units; ++i) count += isLowSurrogate(t.text[i]) ? 0 : 1;
    return count;
  };
  const std::string range = std::to_string(codePoints(start_)) + " " + std::to_string(codePoints(end_));
  if (!state_->act) return uia::kElementNotAvailable;
  return state_->act(id_, ENGINE_A11Y_ACTION_SELECT_TEXT, range.c_str(), 0) ? S_OK : uia::kInvalidOperation;
}

HRESULT UiaTextRange::AddToSelection() { return uia::kInvalidOperation; }  // one selection only

HRESULT UiaTextRange::RemoveFromSelection() { return uia::kInvalidOperation; }

HRESULT UiaTextRange::ScrollIntoView(BOOL) {
  FieldText t;
  if (!current(t)) return uia::kElementNotAvailable;
  if (!state_->act) return uia::kElementNotAvailable;
  state_->act(id_, ENGINE_A11Y_ACTION_SCROLL_INTO_VIEW, nullptr, 0);
  return S_OK;
}

HRESULT UiaTextRange::GetChildren(SAFEARRAY** out) {
  if (!out) return E_POINTER;
  *out = SafeArrayCreateVector(VT_UNKNOWN, 0, 0);  // a field's text holds no elements
  return *out ? S_OK : E_OUTOFMEMORY;
}

SAFEARRAY* rangeArray(const std::vector<UiaTextRange*>& ranges) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(ranges.size()));
  if (!array) return nullptr;
  for (LONG i = 0; i < static_cast<LONG>(ranges.size()); ++i) {
    SafeArrayPutElement(array, &i, static_cast<IUnknown*>(static_cast<ITextRangeProvider*>(ranges[i])));
  }
  return array;
}

}  // namespace engine::embedder
