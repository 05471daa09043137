/*
 * Answers UI Automation's questions about a view from a mirror of its accessibility tree, and
 * passes requests for change back to the application. An element holds the shared state and a node
 * id rather than a node: its methods look the node up when called, so an element that outlives its
 * node or window can still answer, with kElementNotAvailable. The root, kRoot, stands for the
 * window itself and leaves much to the window's own provider. Changes go through act(), which
 * forwards them without touching the mirror. Elements are made afresh for each answer, and the
 * caller owns the reference it receives.
 */
#include <embedder/accessibility/uia_element.h>

#include <base/utf16.h>
#include <embedder/accessibility/uia_core_functions.h>
#include <embedder/accessibility/uia_text_range.h>

#include <string>

namespace engine::embedder {

namespace {

// The switch has no default, so a compiler can warn when a role is added without a control type. A
// group, or a value outside the enumeration, falls through to the return at the end.
long controlTypeOf(EngineAccessibilityRole role) {
  switch (role) {
    case ENGINE_A11Y_ROLE_TEXT:
      return uia::kTextControl;
    case ENGINE_A11Y_ROLE_BUTTON:
      return uia::kButtonControl;
    case ENGINE_A11Y_ROLE_CHECK_BOX:
      return uia::kCheckBoxControl;
    case ENGINE_A11Y_ROLE_TEXT_FIELD:
      return uia::kEditControl;
    case ENGINE_A11Y_ROLE_IMAGE:
      return uia::kImageControl;
    case ENGINE_A11Y_ROLE_SCROLL_VIEW:
      return uia::kPaneControl;
    case ENGINE_A11Y_ROLE_LIST_ITEM:
      return uia::kListItemControl;
    case ENGINE_A11Y_ROLE_LIST:
      return uia::kListControl;
    case ENGINE_A11Y_ROLE_MENU:
      return uia::kMenuControl;
    case ENGINE_A11Y_ROLE_MENU_ITEM:
      return uia::kMenuItemControl;
    case ENGINE_A11Y_ROLE_GROUP:
      break;
  }
  return uia::kGroupControl;
}

// VARIANT_TRUE is -1, not 1, so a C++ bool cannot be stored as it is.
void setBool(VARIANT* out, bool value) {
  out->vt = VT_BOOL;
  out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// VT_I4 is 32 bits wide, as long is on Windows.
void setInt(VARIANT* out, long value) {
  out->vt = VT_I4;
  out->lVal = value;
}

// The string is newly allocated and belongs to the VARIANT: whoever receives it frees it with
// VariantClear.
void setString(VARIANT* out, const std::string& utf8) {
  out->vt = VT_BSTR;
  out->bstrVal = SysAllocString(base::utf8ToWide(utf8).text.c_str());
}

}  // namespace

// The new element already carries one reference, which belongs to the caller. Hand it out without
// AddRef, or release it once something else holds its own.
UiaElement* UiaElement::create(std::shared_ptr<AccessibilityState> state, std::uint64_t id) {
  return new UiaElement(std::move(state), id);
}

// The class inherits IUnknown through several interfaces, so each cast selects one base and may
// change the address. IUnknown must give the same pointer every time, since COM compares it to
// tell objects apart. The pattern interfaces are given whatever the node's role; it is
// GetPatternProvider that looks at the role.
HRESULT UiaElement::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == __uuidof(IUnknown) || iid == __uuidof(IRawElementProviderSimple)) {
    *out = static_cast<IRawElementProviderSimple*>(this);
  } else if (iid == __uuidof(IRawElementProviderFragment)) {
    *out = static_cast<IRawElementProviderFragment*>(this);
  } else if (iid == __uuidof(IRawElementProviderFragmentRoot) && id_ == kRoot) {
    *out = static_cast<IRawElementProviderFragmentRoot*>(this);
  } else if (iid == __uuidof(IInvokeProvider)) {
    *out = static_cast<IInvokeProvider*>(this);
  } else if (iid == __uuidof(IToggleProvider)) {
    *out = static_cast<IToggleProvider*>(this);
  } else if (iid == __uuidof(IValueProvider)) {
    *out = static_cast<IValueProvider*>(this);
  } else if (iid == __uuidof(IScrollProvider)) {
    *out = static_cast<IScrollProvider*>(this);
  } else if (iid == __uuidof(IScrollItemProvider)) {
    *out = static_cast<IScrollItemProvider*>(this);
  } else if (iid == __uuidof(ITextProvider)) {
    *out = static_cast<ITextProvider*>(static_cast<ITextProvider2*>(this));
  } else if (iid == __uuidof(ITextProvider2)) {
    *out = static_cast<ITextProvider2*>(this);
  } else {
    // The pointer was cleared above, as COM requires when a query fails.
    return E_NOINTERFACE;
  }
  // The reference is counted once for whichever interface was chosen, and the caller releases it.
  AddRef();
  return S_OK;
}

ULONG UiaElement::AddRef() { return ++references_; }

ULONG UiaElement::Release() {
  // The count is kept in a local because the member is gone after the delete.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

// Null when the view is gone or the mirror does not hold the id. The root is looked up through the
// mirror's current root id, so a root element stays good if that id changes.
const abi::MirroredNode* UiaElement::node() const {
  if (!state_->view) return nullptr;
  return state_->mirror.find(id_ == kRoot ? state_->mirror.rootId() : id_);
}

// The root needs nothing but a live window, and so is available before the first update, when
// node() still gives null. Code that has passed this check must therefore still allow for a null
// node on the root.
bool UiaElement::available() const { return state_->view && IsWindow(state_->view) && (id_ == kRoot || node()); }

// The one way from a client's request to the application. A missing node is reported before a
// disabled one. The root is refused, as it stands for the window and not for a control.
HRESULT UiaElement::act(EngineAccessibilityAction action, const char* utf8, double number) {
  const abi::MirroredNode* n = node();
  if (!n || id_ == kRoot || !state_->act) return uia::kElementNotAvailable;
  // Focusing and scrolling into view change nothing in the control's content, so they are let
  // through for a disabled one; a reader can still go to it.
  if (action != ENGINE_A11Y_ACTION_FOCUS && action != ENGINE_A11Y_ACTION_SCROLL_INTO_VIEW &&
      !n->has(ENGINE_A11Y_ENABLED)) {
    return uia::kElementNotEnabled;
  }
  return state_->act(id_, action, utf8, number) ? S_OK : uia::kInvalidOperation;
}

// Id 0 means "no such node" and gives null, which the callers pass on as an empty answer. The
// mirror's root id becomes kRoot, so going up from a top-level node arrives at the element that is
// tied to the window. The result carries a reference for the caller.
IRawElementProviderFragment* UiaElement::fragmentFor(std::uint64_t id) const {
  if (id == 0) return nullptr;
  const std::uint64_t element = id == state_->mirror.rootId() ? kRoot : id;
  return static_cast<IRawElementProviderFragment*>(create(state_, element));
}

// Where the view's client area begins on the screen. The mirror's positions are relative to it
// while UI Automation speaks in screen coordinates: add it on the way out, subtract it on the way
// in.
POINT UiaElement::viewOrigin() const {
  POINT origin{0, 0};
  if (state_->view) ClientToScreen(state_->view, &origin);
  return origin;
}

// COM threading makes UI Automation respect the apartment: a provider living in a single-threaded
// one is called on that thread. The methods here read the shared state without taking a lock.
HRESULT UiaElement::get_ProviderOptions(ProviderOptions* options) {
  if (!options) return E_POINTER;
  *options = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading);
  return S_OK;
}

// A null result with S_OK means "pattern not supported", which is no error. What is offered
// follows the node as it is now, so the answer can change with its role or flags.
HRESULT UiaElement::GetPatternProvider(PATTERNID pattern, IUnknown** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const abi::MirroredNode* n = node();
  // Without a node this is either the root before the first update, which has no patterns yet, or
  // an element whose node is gone.
  if (!n) return available() ? S_OK : uia::kElementNotAvailable;
  if (id_ == kRoot) return S_OK;
  // The tests are by pattern first, so one node may offer several: a checkable button answers both
  // Invoke and Toggle. Scrolling into view asks nothing of the role and is offered by every node
  // but the root.
  if (pattern == uia::kInvokePattern && (n->role == ENGINE_A11Y_ROLE_BUTTON || n->role == ENGINE_A11Y_ROLE_MENU_ITEM)) {
    *out = static_cast<IInvokeProvider*>(this);
  } else if (pattern == uia::kTogglePattern && n->has(ENGINE_A11Y_CHECKABLE)) {
    *out = static_cast<IToggleProvider*>(this);
  } else if (pattern == uia::kValuePattern && n->role == ENGINE_A11Y_ROLE_TEXT_FIELD) {
    *out = static_cast<IValueProvider*>(this);
  } else if (pattern == uia::kScrollPattern && n->role == ENGINE_A11Y_ROLE_SCROLL_VIEW) {
    *out = static_cast<IScrollProvider*>(this);
  } else if ((pattern == uia::kTextPattern || pattern == uia::kTextPattern2) && n->hasText) {
    *out = static_cast<ITextProvider2*>(this);
  } else if (pattern == uia::kScrollItemPattern) {
    *out = static_cast<IScrollItemProvider*>(this);
  }
  // The pointer handed out needs its own reference, though it is this same object.
  if (*out) AddRef();
  return S_OK;
}

// A property that does not apply is left as VT_EMPTY with S_OK, and UI Automation then uses its
// default. That differs from an explicit false or zero.
HRESULT UiaElement::GetPropertyValue(PROPERTYID property, VARIANT* out) {
  if (!out) return E_POINTER;
  // Done before any check that can return, so the caller can clear the VARIANT whatever the
  // result.
  VariantInit(out);
  if (!available()) return uia::kElementNotAvailable;
  const abi::MirroredNode* n = node();
  // This comes before any use of the node, which may be null for the root. For other elements
  // available() has just shown that it exists.
  if (id_ == kRoot) {
    // The window's own provider gives the rest: name, bounds, process.
    if (property == UIA_ControlTypePropertyId) setInt(out, uia::kPaneControl);
    return S_OK;
  }
  switch (property) {
    case UIA_ControlTypePropertyId:
      setInt(out, controlTypeOf(n->role));
      break;
    case uia::kNameProperty:
      setString(out, n->name);
      break;
    case UIA_HelpTextPropertyId:
      if (!n->description.empty()) setString(out, n->description);
      break;
    case UIA_FullDescriptionPropertyId: {
      // The text that explains the control, where one does; its hint otherwise.
      const abi::MirroredNode* by = n->describedBy ? state_->mirror.find(n->describedBy) : nullptr;
      // The fallback depends on whether the describing node is found, not on its text: if it is
      // there with an empty name, the property stays empty and the hint is not used.
      const std::string& description = by ? by->name : n->description;
      if (!description.empty()) setString(out, description);
      break;
    }
    case uia::kDescribedByProperty:
      // The id alone is not enough, as the node it refers to may not be in the mirror.
      if (n->describedBy && state_->mirror.find(n->describedBy)) {
        SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
        if (!array) break;
        LONG index = 0;
        UiaElement* by = create(state_, n->describedBy);
        // The array takes its own reference, so the one from create() is released right after. The
        // cast goes through one named base because a direct cast to IUnknown would be ambiguous.
        SafeArrayPutElement(array, &index, static_cast<IUnknown*>(static_cast<IRawElementProviderSimple*>(by)));
        by->Release();
        // From here the VARIANT owns the array, and clearing it releases the element inside.
        out->vt = VT_ARRAY | VT_UNKNOWN;
        out->parray = array;
      }
      break;
    case UIA_AutomationIdPropertyId:
      // Without an id from the application the node's number serves, so node 42 answers "42".
      setString(out, n->automationId.empty() ? std::to_string(n->id) : n->automationId);
      break;
    case uia::kHeadingLevelProperty:
      // Level 1 is 80051 and level 9 is 80059. Any other level, such as 0 or 10, leaves the
      // property empty.
      if (n->headingLevel >= 1 && n->headingLevel <= 9) setInt(out, uia::kHeadingLevelNone + n->headingLevel);
      break;
    case uia::kPositionInSetProperty:
      // Zero or less counts as not given, since positions start at 1.
      if (n->positionInSet > 0) setInt(out, n->positionInSet);
      break;
    case uia::kSizeOfSetProperty:
      if (n->sizeOfSet > 0) setInt(out, n->sizeOfSet);
      break;
    case UIA_IsEnabledPropertyId:
      setBool(out, n->has(ENGINE_A11Y_ENABLED));
      break;
    case UIA_HasKeyboardFocusPropertyId:
      setBool(out, n->has(ENGINE_A11Y_FOCUSED));
      break;
    case UIA_IsKeyboardFocusablePropertyId:
      setBool(out, n->has(ENGINE_A11Y_FOCUSABLE));
      break;
    case UIA_IsPasswordPropertyId:
      setBool(out, n->has(ENGINE_A11Y_PASSWORD));
      break;
    case UIA_IsOffscreenPropertyId:
      setBool(out, n->has(ENGINE_A11Y_OFFSCREEN));
      break;
    case UIA_ValueValuePropertyId:
      // A password field leaves this empty, in keeping with get_Value, which refuses it.
      if (n->role == ENGINE_A11Y_ROLE_TEXT_FIELD && !n->has(ENGINE_A11Y_PASSWORD)) setString(out, n->value);
      break;
    case UIA_ValueIsReadOnlyPropertyId:
      if (n->role == ENGINE_A11Y_ROLE_TEXT_FIELD) setBool(out, n->has(ENGINE_A11Y_READ_ONLY));
      break;
    case uia::kToggleStateProperty:
      // A node that cannot be checked gives no state at all, rather than "off".
      if (n->has(ENGINE_A11Y_CHECKABLE)) setInt(out, n->has(ENGINE_A11Y_CHECKED) ? uia::kToggleOn : uia::kToggleOff);
      break;
    case UIA_LiveSettingPropertyId:
      if (n->has(ENGINE_A11Y_LIVE_REGION)) setInt(out, uia::kLivePolite);
      break;
    default:
      break;
  }
  return S_OK;
}

// The root names the window's own provider, and UI Automation merges the two. Other elements are
// not windows, so they answer null with S_OK; so does the root when the library lacks the
// function.
HRESULT UiaElement::get_HostRawElementProvider(IRawElementProviderSimple** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!state_->view) return uia::kElementNotAvailable;
  const uia::CoreFunctions& uia = uia::coreFunctions();
  if (id_ == kRoot && uia.hostProviderFromHwnd) return uia.hostProviderFromHwnd(state_->view, out);
  return S_OK;
}

// A null result with S_OK means there is nothing in that direction. The tree is read from the
// mirror at each step, so a walk sees updates made between its calls.
HRESULT UiaElement::Navigate(NavigateDirection direction, IRawElementProviderFragment** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!available()) return uia::kElementNotAvailable;
  const abi::MirroredNode* n = node();
  if (!n) return S_OK;  // the root before the first update: no children yet
  const abi::AccessibilityMirror& mirror = state_->mirror;
  switch (direction) {
    case NavigateDirection_Parent:
      // The root's parent and siblings are other windows, which its host provider knows about;
      // here they stay null.
      if (id_ != kRoot) *out = fragmentFor(n->parent);
      break;
    case NavigateDirection_FirstChild:
      if (!n->children.empty()) *out = fragmentFor(n->children.front());
      break;
    case NavigateDirection_LastChild:
      if (!n->children.empty()) *out = fragmentFor(n->children.back());
      break;
    case NavigateDirection_NextSibling:
    case NavigateDirection_PreviousSibling: {
      const abi::MirroredNode* parent = id_ == kRoot ? nullptr : mirror.find(n->parent);
      if (!parent) break;
      const auto& siblings = parent->children;
      // With siblings 5, 7 and 9, node 7 has 9 as its next and 5 as its previous. At either end
      // the bounds check leaves the result null.
      for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i] != n->id) continue;
        if (direction == NavigateDirection_NextSibling && i + 1 < siblings.size()) *out = fragmentFor(siblings[i + 1]);
        if (direction == NavigateDirection_PreviousSibling && i > 0) *out = fragmentFor(siblings[i - 1]);
        break;
      }
      break;
    }
  }
  return S_OK;
}

// Elements are made anew for each answer, so clients compare these ids, not pointers, to see
// whether two are the same node. The id must therefore depend on the node alone.
HRESULT UiaElement::GetRuntimeId(SAFEARRAY** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!available()) return uia::kElementNotAvailable;
  if (id_ == kRoot) return S_OK;  // the window's own provider gives the root's
  // The array holds 32-bit numbers, so the 64-bit id is split, low half first: 0x100000002 gives
  // 3, 2, 1. Leaving out the high half would make nodes that differ only there look alike.
  int parts[3] = {uia::kAppendRuntimeId, static_cast<int>(id_ & 0xFFFFFFFFu), static_cast<int>(id_ >> 32)};
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 3);
  if (!array) return E_OUTOFMEMORY;
  // SafeArrayPutElement copies the value, so the local array may go away.
  for (LONG i = 0; i < 3; ++i) SafeArrayPutElement(array, &i, &parts[i]);
  *out = array;
  return S_OK;
}

HRESULT UiaElement::get_BoundingRectangle(UiaRect* out) {
  if (!out) return E_POINTER;
  *out = UiaRect{};
  if (!available()) return uia::kElementNotAvailable;
  const POINT origin = viewOrigin();
  if (id_ == kRoot) {
    RECT client{};
    // A client rectangle starts at 0,0, so its right and bottom are the width and height that
    // UiaRect wants.
    GetClientRect(state_->view, &client);
    *out = UiaRect{double(origin.x), double(origin.y), double(client.right), double(client.bottom)};
    return S_OK;
  }
  const abi::MirroredNode* n = node();
  // The node needs no null check: available() passed and this is not the root.
  if (n->has(ENGINE_A11Y_OFFSCREEN)) return S_OK;  // an empty rectangle: not on screen
  *out = UiaRect{origin.x + n->x, origin.y + n->y, n->width, n->height};
  return S_OK;
}

HRESULT UiaElement::GetEmbeddedFragmentRoots(SAFEARRAY** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Null with S_OK: no other provider's tree is embedded in this one.
  return available() ? S_OK : uia::kElementNotAvailable;
}

// For the root this moves the keyboard focus to the window; the leading :: is needed to reach the
// Windows function rather than this method. For a node the application is asked to move its own
// focus.
HRESULT UiaElement::SetFocus() {
  if (id_ == kRoot) {
    if (!state_->view) return uia::kElementNotAvailable;
    ::SetFocus(state_->view);
    return S_OK;
  }
  return act(ENGINE_A11Y_ACTION_FOCUS);
}

HRESULT UiaElement::get_FragmentRoot(IRawElementProviderFragmentRoot** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!available()) return uia::kElementNotAvailable;
  *out = static_cast<IRawElementProviderFragmentRoot*>(create(state_, kRoot));
  return S_OK;
}

// Takes a screen point and always finds something while the view exists: where no node is hit, the
// answer is the root.
HRESULT UiaElement::ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!state_->view) return uia::kElementNotAvailable;
  const POINT origin = viewOrigin();
  const double vx = x - origin.x, vy = y - origin.y;
  // Zero is free to mean "no hit", as fragmentFor also treats it as no node.
  std::uint64_t hit = 0;
  // Reading order visits a container before what it holds: the last hit is the deepest.
  for (const abi::MirroredNode* n : state_->mirror.descendants(state_->mirror.rootId())) {
    // The right and bottom edges are excluded: a box at 10 with width 20 takes 10 up to but not
    // including 30, so a neighbour starting at 30 does not share a point with it.
    if (!n->has(ENGINE_A11Y_OFFSCREEN) && vx >= n->x && vy >= n->y && vx < n->x + n->width && vy < n->y + n->height) {
      // There is no break, as a later hit must replace this one. Where siblings overlap, the later
      // in reading order wins.
      hit = n->id;
    }
  }
  *out = hit ? fragmentFor(hit) : static_cast<IRawElementProviderFragment*>(create(state_, kRoot));
  return S_OK;
}

// No focused node gives null with S_OK.
HRESULT UiaElement::GetFocus(IRawElementProviderFragment** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!state_->view) return uia::kElementNotAvailable;
  *out = fragmentFor(state_->mirror.focusedId());
  return S_OK;
}

HRESULT UiaElement::Invoke() { return act(ENGINE_A11Y_ACTION_INVOKE); }

// The application receives the same action as for Invoke and decides what it does. Nothing is
// flipped here: get_ToggleState reports the new state once the mirror has been updated.
HRESULT UiaElement::Toggle() { return act(ENGINE_A11Y_ACTION_INVOKE); }

HRESULT UiaElement::get_ToggleState(int* state) {
  if (!state) return E_POINTER;
  const abi::MirroredNode* n = node();
  if (!n) return uia::kElementNotAvailable;
  *state = n->has(ENGINE_A11Y_CHECKED) ? uia::kToggleOn : uia::kToggleOff;
  return S_OK;
}

HRESULT UiaElement::SetValue(LPCWSTR value) {
  if (!value) return E_INVALIDARG;
  // A named string, because act() is given a bare pointer into it that must stay valid until the
  // call returns.
  const std::string utf8 = base::wideToUtf8(value).text;
  return act(ENGINE_A11Y_ACTION_SET_TEXT, utf8.c_str());
}

HRESULT UiaElement::get_Value(BSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  const abi::MirroredNode* n = node();
  if (!n) return uia::kElementNotAvailable;
  // A password's text is never handed out; the application does not even send it.
  if (n->has(ENGINE_A11Y_PASSWORD)) return E_ACCESSDENIED;
  *value = SysAllocString(base::utf8ToWide(n->value).text.c_str());
  return S_OK;
}

HRESULT UiaElement::get_IsReadOnly(BOOL* readOnly) {
  if (!readOnly) return E_POINTER;
  const abi::MirroredNode* n = node();
  if (!n) return uia::kElementNotAvailable;
  *readOnly = n->has(ENGINE_A11Y_READ_ONLY) ? TRUE : FALSE;
  return S_OK;
}

// Works on a disabled node too, as act() makes an exception for it.
HRESULT UiaElement::ScrollIntoView() { return act(ENGINE_A11Y_ACTION_SCROLL_INTO_VIEW); }

// Guards the scroll methods. QueryInterface hands out IScrollProvider for any element, so each of
// them has to check here that its node is a scroll view.
const abi::MirroredNode* UiaElement::scrollView() const {
  const abi::MirroredNode* n = node();
  return n && id_ != kRoot && n->role == ENGINE_A11Y_ROLE_SCROLL_VIEW ? n : nullptr;
}

// The page scrolls vertically only: horizontal requests are refused, vertical ones are asked of
// the toolkit as its own steps (an arrow key's line, Page Down's page), which it alone knows.
HRESULT UiaElement::Scroll(int horizontalAmount, int verticalAmount) {
  if (!scrollView()) return uia::kElementNotAvailable;
  if (horizontalAmount != uia::kNoAmount) return E_INVALIDARG;
  // Left without a value, since each case that reaches act() sets it and the others return first.
  EngineScrollStep step;
  switch (verticalAmount) {
    case uia::kLargeDecrement:
      step = ENGINE_SCROLL_LARGE_DECREMENT;
      break;
    case uia::kSmallDecrement:
      step = ENGINE_SCROLL_SMALL_DECREMENT;
      break;
    case uia::kNoAmount:
      // Both directions were told to stay, which is a success with nothing to do.
      return S_OK;
    case uia::kLargeIncrement:
      step = ENGINE_SCROLL_LARGE_INCREMENT;
      break;
    case uia::kSmallIncrement:
      step = ENGINE_SCROLL_SMALL_INCREMENT;
      break;
    default:
      return E_INVALIDARG;
  }
  // The step travels in act()'s number argument, as a double.
  return act(ENGINE_A11Y_ACTION_SCROLL_STEP, nullptr, step);
}

HRESULT UiaElement::SetScrollPercent(double horizontalPercent, double verticalPercent) {
  const abi::MirroredNode* n = scrollView();
  if (!n) return uia::kElementNotAvailable;
  if (horizontalPercent != uia::kNoScroll) return E_INVALIDARG;
  // Both directions are to stay as they are. This must come before the range check, which would
  // refuse -1.
  if (verticalPercent == uia::kNoScroll) return S_OK;
  if (verticalPercent < 0 || verticalPercent > 100) return E_INVALIDARG;
  // The percentage is of the distance that can be scrolled, not of the content's height: with a
  // scrollMax of 600, 25 percent asks for offset 150.
  return act(ENGINE_A11Y_ACTION_SCROLL_TO, nullptr, n->scrollMax * verticalPercent / 100);
}

HRESULT UiaElement::get_HorizontalScrollPercent(double* percent) {
  if (!percent) return E_POINTER;
  if (!scrollView()) return uia::kElementNotAvailable;
  *percent = uia::kNoScroll;
  return S_OK;
}

// The inverse of SetScrollPercent: offset 150 of 600 gives 25. With nothing to scroll the answer
// is kNoScroll, which also avoids dividing by zero.
HRESULT UiaElement::get_VerticalScrollPercent(double* percent) {
  if (!percent) return E_POINTER;
  const abi::MirroredNode* n = scrollView();
  if (!n) return uia::kElementNotAvailable;
  *percent = n->scrollMax > 0 ? 100 * n->scrollOffset / n->scrollMax : uia::kNoScroll;
  return S_OK;
}

// The page does not scroll sideways, so its whole width counts as in view.
HRESULT UiaElement::get_HorizontalViewSize(double* percent) {
  if (!percent) return E_POINTER;
  if (!scrollView()) return uia::kElementNotAvailable;
  *percent = 100;
  return S_OK;
}

HRESULT UiaElement::get_VerticalViewSize(double* percent) {
  if (!percent) return E_POINTER;
  const abi::MirroredNode* n = scrollView();
  if (!n) return uia::kElementNotAvailable;
  // The height of the content is the part in view plus what can be scrolled past it: a viewport of
  // 200 and a scrollMax of 600 make 800, so 25 percent is in view. Empty content counts as fully
  // shown.
  const double content = n->scrollMax + n->scrollViewport;
  *percent = content > 0 ? 100 * n->scrollViewport / content : 100;
  return S_OK;
}

HRESULT UiaElement::get_HorizontallyScrollable(BOOL* scrollable) {
  if (!scrollable) return E_POINTER;
  if (!scrollView()) return uia::kElementNotAvailable;
  *scrollable = FALSE;
  return S_OK;
}

// Uses the same test as get_VerticalScrollPercent, so the two agree: FALSE here goes with
// kNoScroll there.
HRESULT UiaElement::get_VerticallyScrollable(BOOL* scrollable) {
  if (!scrollable) return E_POINTER;
  const abi::MirroredNode* n = scrollView();
  if (!n) return uia::kElementNotAvailable;
  *scrollable = n->scrollMax > 0 ? TRUE : FALSE;
  return S_OK;
}

// Guards the text methods as scrollView() does the scroll ones. It asks whether the node has text,
// not its role, which is also the condition under which GetPatternProvider offers the text
// patterns.
const abi::MirroredNode* UiaElement::field() const {
  const abi::MirroredNode* n = node();
  return n && id_ != kRoot && n->hasText ? n : nullptr;
}

HRESULT UiaElement::GetSelection(SAFEARRAY** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const abi::MirroredNode* n = field();
  if (!n) return uia::kElementNotAvailable;
  const FieldText t = fieldTextOf(*n);
  // A caret alone is the selection too: an empty range where it stands.
  UiaTextRange* range = UiaTextRange::create(state_, id_, t.selectionStart(), t.selectionEnd());
  *out = rangeArray({range});
  // Our own reference is dropped whether or not the array could be made; the array keeps the range
  // alive by its own.
  range->Release();
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT UiaElement::GetVisibleRanges(SAFEARRAY** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const abi::MirroredNode* n = field();
  if (!n) return uia::kElementNotAvailable;
  // From the first unit that starts inside the box to the last that ends inside it.
  const FieldText t = fieldTextOf(*n);
  // Offsets are edges between units, so x is read at length() too, one past the last unit. With
  // edges -20, 10, 60, 110 and a box from 0 to 100, first moves to 1 and last back to 2, giving
  // the unit between 10 and 60. The second loop stops at first, so the range cannot turn inside
  // out.
  int first = 0, last = t.length();
  while (first < t.length() && t.x[first] < t.left) ++first;
  while (last > first && t.x[last] > t.right) --last;
  UiaTextRange* range = UiaTextRange::create(state_, id_, first, last);
  *out = rangeArray({range});
  range->Release();
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT UiaElement::RangeFromChild(IRawElementProviderSimple*, ITextRangeProvider** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return E_INVALIDARG;  // a field's text holds no elements
}

HRESULT UiaElement::RangeFromPoint(UiaPoint point, ITextRangeProvider** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const abi::MirroredNode* n = field();
  if (!n) return uia::kElementNotAvailable;
  const FieldText t = fieldTextOf(*n);
  // Just the horizontal position counts, brought from the screen into the view's coordinates. The
  // result is an empty range at the nearest offset, even for a point beside the text.
  const int offset = t.offsetNearest(point.x - viewOrigin().x);
  *out = UiaTextRange::create(state_, id_, offset, offset);
  return S_OK;
}

HRESULT UiaElement::get_DocumentRange(ITextRangeProvider** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const abi::MirroredNode* n = field();
  if (!n) return uia::kElementNotAvailable;
  *out = UiaTextRange::create(state_, id_, 0, fieldTextOf(*n).length());
  return S_OK;
}

HRESULT UiaElement::get_SupportedTextSelection(int* out) {
  if (!out) return E_POINTER;
  if (!field()) return uia::kElementNotAvailable;
  *out = uia::kSingleSelection;
  return S_OK;
}

HRESULT UiaElement::RangeFromAnnotation(IRawElementProviderSimple*, ITextRangeProvider** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return E_INVALIDARG;  // no annotations
}

// Gives the caret as an empty range even when text is selected, where GetSelection gives the whole
// selection. It answers for a field without focus too, and isActive tells the two cases apart.
HRESULT UiaElement::GetCaretRange(BOOL* isActive, ITextRangeProvider** out) {
  if (!isActive || !out) return E_POINTER;
  *out = nullptr;
  const abi::MirroredNode* n = field();
  if (!n) return uia::kElementNotAvailable;
  const FieldText t = fieldTextOf(*n);
  *isActive = n->has(ENGINE_A11Y_FOCUSED) ? TRUE : FALSE;
  *out = UiaTextRange::create(state_, id_, t.caret, t.caret);
  return S_OK;
}

}  // namespace engine::embedder
