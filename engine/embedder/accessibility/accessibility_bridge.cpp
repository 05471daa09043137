/*
 * Connects the mirrored tree to UI Automation. An update goes through apply into the mirror, and
 * the changes it returns become property, structure, live region and focus events. Elements made
 * for the window or for an event share one state object with the bridge, which the destructor
 * empties because clients may hold elements longer than the bridge lives. Entry points that are
 * missing are skipped.
 */
#include "accessibility_bridge.h"

#include "uia_core_functions.h"
#include "uia_element.h"
#include "utf_conversion.h"

namespace engine::embedder {

namespace {

// An element for the event, released when the call returns.
struct EventSource {
  explicit EventSource(UiaElement* element) : element(element) {}
  ~EventSource() { element->Release(); }
  // A copy would release the same reference twice.
  EventSource(const EventSource&) = delete;
  EventSource& operator=(const EventSource&) = delete;
  IRawElementProviderSimple* get() const { return static_cast<IRawElementProviderSimple*>(element); }
  UiaElement* element;
};

VARIANT boolVariant(bool value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  // VARIANT_TRUE is -1, so a plain conversion from bool, giving 1, would not do.
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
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
  // Must come before the view is cleared below, as the call needs the handle; the window itself
  // may already be destroyed.
  if (uia.returnRawElementProvider && state_->view && IsWindow(state_->view)) {
    uia.returnRawElementProvider(state_->view, 0, 0, nullptr);
  }
  state_->view = nullptr;
  state_->act = nullptr;
  state_->mirror.clear();
}

LRESULT AccessibilityBridge::rootObject(WPARAM wparam, LPARAM lparam) {
  const uia::CoreFunctions& uia = uia::coreFunctions();
  if (!uia.usable() || !state_->view) return 0;
  // Only this function's own reference ends with the scope.
  EventSource root(UiaElement::create(state_, UiaElement::kRoot));
  return uia.returnRawElementProvider(state_->view, wparam, lparam, root.get());
}

IRawElementProviderSimple* AccessibilityBridge::rootProvider() {
  // Not wrapped in EventSource, because the reference passes to the caller.
  return static_cast<IRawElementProviderSimple*>(UiaElement::create(state_, UiaElement::kRoot));
}

void AccessibilityBridge::raise(IRawElementProviderSimple* source, long eventId, std::uint64_t nodeId) {
  if (const auto raiseEvent = uia::coreFunctions().raiseAutomationEvent) raiseEvent(source, eventId);
  // The observer is told even when the system function is missing. Property and structure changes
  // do not pass through here.
  if (observer_) observer_(eventId, nodeId);
}

// The mirror is already up to date when events go out, so a client that answers one by querying an
// element reads the new tree.
void AccessibilityBridge::apply(const EngineAccessibilityUpdate& update) { raiseEvents(state_->mirror.apply(update)); }

void AccessibilityBridge::raiseEvents(const abi::MirrorChanges& changes) {
  const uia::CoreFunctions& uia = uia::coreFunctions();
  const abi::AccessibilityMirror& mirror = state_->mirror;
  for (const abi::MirroredChange& change : changes.changed) {
    const abi::MirroredNode* node = mirror.find(change.id);
    // Changes to the root node itself raise none of the events below.
    if (!node || change.id == mirror.rootId()) continue;
    EventSource source(UiaElement::create(state_, change.id));
    // A node that was just added has no earlier values to compare.
    if (!change.added && uia.raisePropertyChangedEvent) {
      if (change.nameChanged) {
        // The old name is gone with the old update; clients read the new one from the event.
        VARIANT before;
        VariantInit(&before);
        VARIANT after;
        VariantInit(&after);
        after.vt = VT_BSTR;
        after.bstrVal = SysAllocString(win32::toWide(node->name).c_str());
        uia.raisePropertyChangedEvent(source.get(), uia::kNameProperty, before, after);
        // Frees the string allocated above, which the event call does not take over.
        VariantClear(&after);
      }
      // Keeps the bits that differ: from 1 (enabled) to 17 (enabled and checked) gives 16, so only
      // the toggle event follows.
      const std::uint32_t flipped = change.statesBefore ^ node->states;
      if (flipped & ENGINE_A11Y_ENABLED) {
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
      if (change.childrenChanged && uia.raiseStructureChangedEvent) {
        uia.raiseStructureChangedEvent(source.get(), uia::kStructureChildrenInvalidated, nullptr, 0);
      }
    }
    // A live region speaks when it appears with something to say, and whenever that changes.
    if (node->has(ENGINE_A11Y_LIVE_REGION) && !node->name.empty() && (change.added || change.nameChanged)) {
      raise(source.get(), uia::kLiveRegionChangedEvent, change.id);
    }
  }
  // Losing focus altogether leaves focusAfter at 0, which names no node, so no event is raised.
  if (changes.focusChanged() && changes.focusAfter) {
    EventSource focused(UiaElement::create(state_, changes.focusAfter));
    raise(focused.get(), uia::kFocusChangedEvent, changes.focusAfter);
  }
}

}  // namespace engine::embedder
