/*
 * Turns an accessibility update into the plain C structures of the embedder interface and hands
 * them over in one callback. Roles and states are mapped to constants and flag bits, and geometry
 * is multiplied by the scale. Strings and id arrays are not copied: the structures point into the
 * update and into a local vector, so they are valid only during the call.
 */
#include "accessibility_export.h"

#include <cstddef>

namespace engine::ui {

namespace {

// There is no default case, so a compiler can warn when a new role is left out. Groups and values
// outside the enumeration share the final return.
EngineAccessibilityRole roleOf(SemanticsRole role) {
  switch (role) {
    case SemanticsRole::Text:
      return ENGINE_A11Y_ROLE_TEXT;
    case SemanticsRole::Button:
      return ENGINE_A11Y_ROLE_BUTTON;
    case SemanticsRole::CheckBox:
      return ENGINE_A11Y_ROLE_CHECK_BOX;
    case SemanticsRole::TextField:
      return ENGINE_A11Y_ROLE_TEXT_FIELD;
    case SemanticsRole::Image:
      return ENGINE_A11Y_ROLE_IMAGE;
    case SemanticsRole::ScrollView:
      return ENGINE_A11Y_ROLE_SCROLL_VIEW;
    case SemanticsRole::ListItem:
      return ENGINE_A11Y_ROLE_LIST_ITEM;
    case SemanticsRole::Group:
      break;
  }
  return ENGINE_A11Y_ROLE_GROUP;
}

std::uint32_t statesOf(const AccessibilityStates& s) {
  std::uint32_t bits = 0;
  if (s.enabled) bits |= ENGINE_A11Y_ENABLED;
  if (s.focused) bits |= ENGINE_A11Y_FOCUSED;
  if (s.focusable) bits |= ENGINE_A11Y_FOCUSABLE;
  // `checked` is optional and carries two facts: having a value makes the node checkable, and the
  // value says whether it is checked. An unticked box gets only the first bit, and a plain button
  // neither.
  if (s.checked) bits |= ENGINE_A11Y_CHECKABLE;
  if (s.checked.value_or(false)) bits |= ENGINE_A11Y_CHECKED;
  if (s.password) bits |= ENGINE_A11Y_PASSWORD;
  if (s.readOnly) bits |= ENGINE_A11Y_READ_ONLY;
  if (s.offscreen) bits |= ENGINE_A11Y_OFFSCREEN;
  if (s.liveRegion) bits |= ENGINE_A11Y_LIVE_REGION;
  return bits;
}

}  // namespace

// `size` tells how much of the structure the embedder filled in, so it is tested before the
// pointer is read. An older, shorter structure stops at the first condition, and its missing field
// is never touched.
bool embedderTakesAccessibility(const EngineServices& services) {
  return services.size >= ENGINE_SERVICES_V2_SIZE + sizeof(services.updateAccessibility) &&
         services.updateAccessibility != nullptr;
}

void sendAccessibilityUpdate(const EngineServices& services, const AccessibilityUpdate& update, double scale) {
  if (!embedderTakesAccessibility(services)) return;
  std::vector<EngineAccessibilityNode> nodes;
  nodes.reserve(update.changed.size());
  // Iterating by reference is required: the `c_str` pointers taken below must refer to strings in
  // `update`, not to a copy that ends with the iteration.
  for (const AccessibilityNode& n : update.changed) {
    // Zeroed first, so a node that does not scroll reports 0 for its scroll fields.
    EngineAccessibilityNode c{};
    c.id = n.id;
    c.role = roleOf(n.role);
    c.states = statesOf(n.states);
    c.name = n.name.c_str();
    // The text of a password field is withheld, while its name and password state are still sent.
    c.value = n.states.password ? "" : n.value.c_str();
    c.description = n.description.c_str();
    c.x = n.bounds.x * scale;
    c.y = n.bounds.y * scale;
    c.width = n.bounds.width * scale;
    c.height = n.bounds.height * scale;
    if (n.scroll) {
      c.scrollOffset = n.scroll->offset * scale;
      c.scrollMax = n.scroll->maxOffset * scale;
      c.scrollViewport = n.scroll->viewport * scale;
    }
    // An empty vector's `data()` may or may not be null, so null is passed explicitly to go with a
    // count of 0.
    c.children = n.children.empty() ? nullptr : n.children.data();
    c.childCount = static_cast<int32_t>(n.children.size());
    nodes.push_back(c);
  }
  const EngineAccessibilityUpdate out{
      .rootId = update.rootId,
      .focusedId = update.focusedId,
      .whole = update.whole ? 1 : 0,
      .nodes = nodes.empty() ? nullptr : nodes.data(),
      .nodeCount = static_cast<int32_t>(nodes.size()),
      .removed = update.removed.empty() ? nullptr : update.removed.data(),
      .removedCount = static_cast<int32_t>(update.removed.size()),
  };
  // An update without changed nodes is sent as well, since the root, the focus or the removed ids
  // may still matter.
  services.updateAccessibility(services.context, &out);
}

}  // namespace engine::ui
