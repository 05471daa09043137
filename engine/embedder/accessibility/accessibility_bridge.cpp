/*
 * Turns each update of the application's tree into UI Automation events and serves the view's root
 * provider. The mirror in the shared state is updated first; the events then take new values from
 * it and old ones from the list of changes. Elements are made per event from the shared state and
 * a node id, and released after the call. UI Automation functions are looked up at run time and
 * may be null, so they are tested before use; the observer hears of events even where the function
 * to raise them is missing.
 */
#include <embedder/accessibility/accessibility_bridge.h>

#include <base/utf16.h>
#include <embedder/accessibility/uia_core_functions.h>
#include <embedder/accessibility/uia_element.h>

namespace engine::embedder {

namespace {

// An element for the event, released when the call returns.
struct EventSource {
  // Takes over the reference that UiaElement::create hands out, so the element must not be
  // released elsewhere.
  explicit EventSource(UiaElement* element) : element(element) {}
  ~EventSource() { element->Release(); }
  EventSource(const EventSource&) = delete;
  EventSource& operator=(const EventSource&) = delete;
  IRawElementProviderSimple* get() const { return static_cast<IRawElementProviderSimple*>(element); }
  UiaElement* element;
};

VARIANT boolVariant(bool value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  // VARIANT_TRUE is -1, not 1, so a C++ bool cannot be stored directly.
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

// The caller owns the BSTR and must free it with VariantClear. Ill-formed UTF-8 gives an empty
// string, because the conversion then returns no text.
VARIANT stringVariant(const std::string& utf8) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(base::utf8ToWide(utf8).text.c_str());
  return v;
}

VARIANT intVariant(long value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

}  // namespace

AccessibilityBridge::AccessibilityBridge(HWND view, AccessibilityState::Act act)
    : state_(std::make_shared<AccessibilityState>()) {
  state_->view = view;
  state_->act = std::move(act);
}

AccessibilityBridge::~AccessibilityBridge() {
  // Clients let go of the window's providers; those they still hold answer "not available".
  const uia::CoreFunctions& uia = uia::coreFunctions();
  // The window may already have been destroyed by the time the bridge goes, hence IsWindow. This
  // has to come before view is set to null below.
  if (uia.returnRawElementProvider && state_->view && IsWindow(state_->view)) {
    uia.returnRawElementProvider(state_->view, 0, 0, nullptr);
  }
  // Providers that clients still hold share this state and keep it alive after the bridge, so it
  // is emptied by hand instead of being left to the shared_ptr.
  state_->view = nullptr;
  state_->act = nullptr;
  state_->mirror.clear();
}

LRESULT AccessibilityBridge::rootObject(WPARAM wparam, LPARAM lparam) {
  const uia::CoreFunctions& uia = uia::coreFunctions();
  if (!uia.usable() || !state_->view) return 0;
  // The bridge's own reference ends when this function returns, after the system call has produced
  // its result.
  EventSource root(UiaElement::create(state_, UiaElement::kRoot));
  return uia.returnRawElementProvider(state_->view, wparam, lparam, root.get());
}

IRawElementProviderSimple* AccessibilityBridge::rootProvider() {
  return static_cast<IRawElementProviderSimple*>(UiaElement::create(state_, UiaElement::kRoot));
}

void AccessibilityBridge::raise(IRawElementProviderSimple* source, long eventId, std::uint64_t nodeId) {
  if (const auto raiseEvent = uia::coreFunctions().raiseAutomationEvent) raiseEvent(source, eventId);
  if (observer_) observer_(eventId, nodeId);
}

// The mirror already holds the new tree when raiseEvents runs, so whatever is needed of the old
// one must come with the returned changes.
void AccessibilityBridge::apply(const EngineAccessibilityUpdate& update) { raiseEvents(state_->mirror.apply(update)); }

void AccessibilityBridge::raiseEvents(const abi::MirrorChanges& changes) {
  const uia::CoreFunctions& uia = uia::coreFunctions();
  const abi::AccessibilityMirror& mirror = state_->mirror;
  // Filled in the loop over the changes but raised at the very end.
  std::vector<std::uint64_t> restructured;
  for (const abi::MirroredChange& change : changes.changed) {
    const abi::MirroredNode* node = mirror.find(change.id);
    // An id that is not in the mirror has no values to report, and changes to the root itself
    // raise nothing here.
    if (!node || change.id == mirror.rootId()) continue;
    EventSource source(UiaElement::create(state_, change.id));
    // A node that was just added has no earlier values to compare with, so it skips the property
    // events.
    if (!change.added && uia.raisePropertyChangedEvent) {
      if (change.nameChanged) {
        // The old name is gone with the old update; clients read the new one from the event.
        VARIANT before;
        VariantInit(&before);
        VARIANT after;
        VariantInit(&after);
        after.vt = VT_BSTR;
        after.bstrVal = SysAllocString(base::utf8ToWide(node->name).text.c_str());
        uia.raisePropertyChangedEvent(source.get(), uia::kNameProperty, before, after);
        // Only after owns a string; before stays VT_EMPTY and has nothing to free.
        VariantClear(&after);
      }
      // XOR leaves the bits that differ: a node that was enabled and is now enabled and checked
      // has just the CHECKED bit set here, so it raises the toggle event from off to on and no
      // enabled event.
      const std::uint32_t flipped = change.statesBefore ^ node->states;
      if (flipped & ENGINE_A11Y_ENABLED) {
        // Bool and integer variants own no memory, so these temporaries need no VariantClear,
        // unlike those with strings.
        uia.raisePropertyChangedEvent(source.get(), UIA_IsEnabledPropertyId,
                                      boolVariant(change.statesBefore & ENGINE_A11Y_ENABLED),
                                      boolVariant(node->has(ENGINE_A11Y_ENABLED)));
      }
      if (flipped & ENGINE_A11Y_CHECKED) {
        const bool was = change.statesBefore & ENGINE_A11Y_CHECKED;
        uia.raisePropertyChangedEvent(source.get(), uia::kToggleStateProperty,
                                      intVariant(was ? uia::kToggleOn : uia::kToggleOff),
                                      intVariant(node->has(ENGINE_A11Y_CHECKED) ? uia::kToggleOn : uia::kToggleOff));
      }
      if (change.childrenChanged) restructured.push_back(change.id);
    }
    if (!change.added) raiseTextEvents(source.get(), change, *node);
    if (change.added && node->role == ENGINE_A11Y_ROLE_MENU) raise(source.get(), uia::kMenuOpenedEvent, change.id);
    // A live region speaks when it appears with something to say, and whenever that changes.
    if (node->has(ENGINE_A11Y_LIVE_REGION) && !node->name.empty() && (change.added || change.nameChanged)) {
      raise(source.get(), uia::kLiveRegionChangedEvent, change.id);
    }
  }
  // The id is enough to make the source: a closed menu is not looked up in the mirror.
  for (std::uint64_t id : changes.menusClosed) {
    EventSource menu(UiaElement::create(state_, id));
    raise(menu.get(), uia::kMenuClosedEvent, id);
  }
  // A focusAfter of 0 means that no node has the focus now, and raises no event.
  if (changes.focusChanged() && changes.focusAfter) {
    EventSource focused(UiaElement::create(state_, changes.focusAfter));
    raise(focused.get(), uia::kFocusChangedEvent, changes.focusAfter);
  }
  for (const std::string& text : changes.announcements) announce(text);
  // Last: where the core lacks it, nothing else is lost (see uia_core_functions.h).
  if (uia.raiseStructureChangedEvent) {
    // The sources of the first loop are released by now, so each id gets a new element.
    for (std::uint64_t id : restructured) {
      EventSource source(UiaElement::create(state_, id));
      uia.raiseStructureChangedEvent(source.get(), uia::kStructureChildrenInvalidated, nullptr, 0);
    }
  }
}

// An edit is told as the text changing, then the value (never a password's), then where the
// caret went: the order of what the user did, one event each.
void AccessibilityBridge::raiseTextEvents(IRawElementProviderSimple* source, const abi::MirroredChange& change,
                                          const abi::MirroredNode& node) {
  const uia::CoreFunctions& uia = uia::coreFunctions();
  // A node without text stops here, even when its value has changed.
  if (!node.hasText) return;
  if (change.textChanged) raise(source, uia::kTextChangedEvent, change.id);
  if (change.valueChanged && !node.has(ENGINE_A11Y_PASSWORD)) {
    VARIANT before = stringVariant(change.valueBefore);
    VARIANT after = stringVariant(node.value);
    // Property changes need the old and new values, which raise() cannot carry, so the observer is
    // told separately, with the property's id in place of an event id.
    if (uia.raisePropertyChangedEvent) uia.raisePropertyChangedEvent(source, uia::kValueProperty, before, after);
    if (observer_) observer_(uia::kValueProperty, change.id);
    VariantClear(&before);
    VariantClear(&after);
  }
  // Changed text counts as a moved caret even if the selection is not marked as changed. With both
  // flags set there is still one event.
  if (change.selectionChanged || change.textChanged) raise(source, uia::kTextSelectionChangedEvent, change.id);
}

// Said through the view's root, politely, as the outcome of what the user started.
void AccessibilityBridge::announce(const std::string& text) {
  EventSource root(UiaElement::create(state_, UiaElement::kRoot));
  // Where the core has no notifications nothing is spoken, but the text is still recorded and
  // observed below.
  if (const auto notify = uia::coreFunctions().raiseNotificationEvent) {
    BSTR said = SysAllocString(base::utf8ToWide(text).text.c_str());
    BSTR activity = SysAllocString(L"announcement");
    notify(root.get(), uia::kNotificationActionCompleted, uia::kNotificationProcessingAll, said, activity);
    // Both strings remain this function's to free after the call.
    SysFreeString(activity);
    SysFreeString(said);
  }
  // Stored before the observer is called, so that an observer reading announced() finds the text
  // there. It gets node id 0, as an announcement belongs to no single node.
  announced_.push_back(text);
  if (observer_) observer_(uia::kNotificationEvent, 0);
}

}  // namespace engine::embedder
