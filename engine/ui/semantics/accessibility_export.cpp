/*
 * Flattens an accessibility update into the plain C structures of the engine ABI and hands them to
 * the host in a single call. Each changed node gives one node record and one detail record, with
 * its geometry multiplied by scale. Text and id arrays are not copied: the records point into the
 * caller's update and into local vectors, so both must stay unchanged until the call returns.
 */
#include <ui/semantics/accessibility_export.h>

#include <cstddef>

namespace engine::ui {

namespace {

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
    case SemanticsRole::List:
      return ENGINE_A11Y_ROLE_LIST;
    case SemanticsRole::Menu:
      return ENGINE_A11Y_ROLE_MENU;
    case SemanticsRole::MenuItem:
      return ENGINE_A11Y_ROLE_MENU_ITEM;
    case SemanticsRole::Group:
      break;
  }
  // Group gets here through its break, as would a value outside the enum. Leaving out a default
  // label lets compilers that check enum switches report a role that was not mapped.
  return ENGINE_A11Y_ROLE_GROUP;
}

std::uint32_t statesOf(const AccessibilityStates& s) {
  std::uint32_t bits = 0;
  if (s.enabled) bits |= ENGINE_A11Y_ENABLED;
  if (s.focused) bits |= ENGINE_A11Y_FOCUSED;
  if (s.focusable) bits |= ENGINE_A11Y_FOCUSABLE;
  // An unset checked gives neither bit, false gives CHECKABLE alone, and true gives both CHECKABLE
  // and CHECKED.
  if (s.checked) bits |= ENGINE_A11Y_CHECKABLE;
  if (s.checked.value_or(false)) bits |= ENGINE_A11Y_CHECKED;
  if (s.password) bits |= ENGINE_A11Y_PASSWORD;
  if (s.readOnly) bits |= ENGINE_A11Y_READ_ONLY;
  if (s.offscreen) bits |= ENGINE_A11Y_OFFSCREEN;
  if (s.liveRegion) bits |= ENGINE_A11Y_LIVE_REGION;
  return bits;
}

}  // namespace

void sendAccessibilityUpdate(const EngineServices& services, const AccessibilityUpdate& update, double scale) {
  std::vector<EngineAccessibilityNode> nodes;
  // Filled in step with nodes, so details[i] belongs to nodes[i]. Skipping the record of a node
  // without text would shift all later ones.
  std::vector<EngineAccessibilityDetail> details;
  // Each field's stops, kept in place until the call returns.
  std::vector<std::vector<double>> stops;
  nodes.reserve(update.changed.size());
  details.reserve(update.changed.size());
  stops.reserve(update.changed.size());
  for (const AccessibilityNode& n : update.changed) {
    // Zero-initialised, so a node without text keeps a null text pointer and a stop count of 0.
    EngineAccessibilityDetail d{};
    d.automationId = n.automationId.c_str();
    d.headingLevel = n.headingLevel;
    d.positionInSet = n.positionInSet;
    d.sizeOfSet = n.sizeOfSet;
    d.describedBy = n.describedBy;
    if (n.text) {
      // The detail record points at this inner vector's buffer, so the vector must be full before
      // data() is taken and not grow afterwards. With a scale of 1.5, stops at 0, 10 and 20 go out
      // as 0, 15 and 30.
      std::vector<double>& device = stops.emplace_back();
      for (float x : n.text->stops) device.push_back(x * scale);
      d.text = n.text->shown.c_str();
      d.selectionAnchor = static_cast<int32_t>(n.text->anchor);
      d.selectionCaret = static_cast<int32_t>(n.text->caret);
      d.textStops = device.data();
      d.textStopCount = static_cast<int32_t>(device.size());
      d.lineY = n.text->line.y * scale;
      d.lineHeight = n.text->line.height * scale;
    }
    details.push_back(d);
    EngineAccessibilityNode c{};
    c.id = n.id;
    c.role = roleOf(n.role);
    c.states = statesOf(n.states);
    c.name = n.name.c_str();
    c.value = n.states.password ? "" : n.value.c_str();
    c.description = n.description.c_str();
    c.x = n.bounds.x * scale;
    c.y = n.bounds.y * scale;
    c.width = n.bounds.width * scale;
    c.height = n.bounds.height * scale;
    // Nodes that do not scroll keep the zeros of the initialiser in these three fields.
    if (n.scroll) {
      c.scrollOffset = n.scroll->offset * scale;
      c.scrollMax = n.scroll->maxOffset * scale;
      c.scrollViewport = n.scroll->viewport * scale;
    }
    // An empty list goes out as null with a count of 0; the arrays of the update below follow the
    // same rule.
    c.children = n.children.empty() ? nullptr : n.children.data();
    c.childCount = static_cast<int32_t>(n.children.size());
    nodes.push_back(c);
  }
  // Gathers pointers only; the characters stay in update.announcements.
  std::vector<const char*> announcements;
  for (const std::string& text : update.announcements) announcements.push_back(text.c_str());
  // The details are passed without a count of their own, since nodeCount holds for them too.
  const EngineAccessibilityUpdate out{
      .rootId = update.rootId,
      .focusedId = update.focusedId,
      .whole = update.whole ? 1 : 0,
      .nodes = nodes.empty() ? nullptr : nodes.data(),
      .nodeCount = static_cast<int32_t>(nodes.size()),
      .removed = update.removed.empty() ? nullptr : update.removed.data(),
      .removedCount = static_cast<int32_t>(update.removed.size()),
      .details = details.empty() ? nullptr : details.data(),
      .announcements = announcements.empty() ? nullptr : announcements.data(),
      .announcementCount = static_cast<int32_t>(announcements.size()),
  };
  services.updateAccessibility(services.context, &out);
}

}  // namespace engine::ui
