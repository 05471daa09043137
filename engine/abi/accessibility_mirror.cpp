#include <abi/accessibility_mirror.h>

#include <algorithm>
#include <unordered_set>

namespace engine::abi {

namespace {

std::string copyOf(const char* utf8) { return utf8 ? std::string(utf8) : std::string(); }

MirroredNode mirrorOf(const EngineAccessibilityNode& n) {
  MirroredNode m;
  m.id = n.id;
  m.role = static_cast<EngineAccessibilityRole>(n.role);
  m.states = n.states;
  m.name = copyOf(n.name);
  // A password's value never crosses; should one arrive, it is not kept either.
  if (!(n.states & ENGINE_A11Y_PASSWORD)) m.value = copyOf(n.value);
  m.description = copyOf(n.description);
  m.x = n.x;
  m.y = n.y;
  m.width = n.width;
  m.height = n.height;
  m.scrollOffset = n.scrollOffset;
  m.scrollMax = n.scrollMax;
  m.scrollViewport = n.scrollViewport;
  if (n.children && n.childCount > 0) m.children.assign(n.children, n.children + n.childCount);
  return m;
}

std::size_t codePoints(const std::string& utf8) {
  std::size_t count = 0;
  for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
  return count;
}

void addDetail(MirroredNode& m, const EngineAccessibilityDetail& d) {
  m.automationId = copyOf(d.automationId);
  m.headingLevel = d.headingLevel;
  m.positionInSet = d.positionInSet;
  m.sizeOfSet = d.sizeOfSet;
  m.describedBy = d.describedBy;
  if (!d.text) return;
  m.hasText = true;
  m.text = copyOf(d.text);
  // A password is read as bullets whatever arrives.
  if (m.has(ENGINE_A11Y_PASSWORD)) {
    const std::size_t count = codePoints(m.text);
    m.text.clear();
    for (std::size_t i = 0; i < count; ++i) m.text += "\u2022";
  }
  const int count = static_cast<int>(codePoints(m.text));
  m.selectionAnchor = std::clamp(d.selectionAnchor, 0, count);
  m.selectionCaret = std::clamp(d.selectionCaret, 0, count);
  if (d.textStops && d.textStopCount == count + 1) m.textStops.assign(d.textStops, d.textStops + d.textStopCount);
  m.textStops.resize(static_cast<std::size_t>(count) + 1, m.textStops.empty() ? m.x : m.textStops.back());
  m.lineY = d.lineY;
  m.lineHeight = d.lineHeight;
}

}  // namespace

MirrorChanges AccessibilityMirror::apply(const EngineAccessibilityUpdate& update) {
  MirrorChanges changes;
  auto forget = [&](std::uint64_t id) {
    auto it = nodes_.find(id);
    if (it == nodes_.end()) return false;
    if (it->second.role == ENGINE_A11Y_ROLE_MENU) changes.menusClosed.push_back(id);
    nodes_.erase(it);
    return true;
  };
  changes.focusBefore = focused_;
  if (update.whole) {
    std::unordered_set<std::uint64_t> kept;
    for (int32_t i = 0; i < update.nodeCount; ++i) kept.insert(update.nodes[i].id);
    for (const auto& entry : nodes_) {
      if (!kept.contains(entry.first)) changes.removed.push_back(entry.first);
    }
    for (std::uint64_t id : changes.removed) forget(id);
  }
  for (int32_t i = 0; i < update.removedCount; ++i) {
    if (forget(update.removed[i])) changes.removed.push_back(update.removed[i]);
  }
  for (int32_t i = 0; i < update.nodeCount; ++i) {
    MirroredNode next = mirrorOf(update.nodes[i]);
    if (update.details) addDetail(next, update.details[i]);
    MirroredChange change{.id = next.id};
    auto it = nodes_.find(next.id);
    if (it == nodes_.end()) {
      change.added = true;
      it = nodes_.emplace(next.id, MirroredNode{}).first;
    } else {
      change.nameChanged = it->second.name != next.name;
      change.valueChanged = it->second.value != next.value;
      if (change.valueChanged) change.valueBefore = it->second.value;
      change.textChanged = it->second.text != next.text;
      change.selectionChanged =
          it->second.selectionAnchor != next.selectionAnchor || it->second.selectionCaret != next.selectionCaret;
      change.childrenChanged = it->second.children != next.children;
      change.statesBefore = it->second.states;
      next.parent = it->second.parent;
    }
    it->second = std::move(next);
    changes.changed.push_back(change);
  }
  // Parents from the children lists of what changed: a moved node is listed by its new parent.
  for (const MirroredChange& change : changes.changed) {
    for (std::uint64_t child : nodes_[change.id].children) {
      if (auto c = nodes_.find(child); c != nodes_.end()) c->second.parent = change.id;
    }
  }
  root_ = update.rootId;
  if (auto r = nodes_.find(root_); r != nodes_.end()) r->second.parent = 0;
  focused_ = update.focusedId;
  changes.focusAfter = focused_;
  if (update.announcements) {
    for (int32_t i = 0; i < update.announcementCount; ++i) {
      if (update.announcements[i]) changes.announcements.emplace_back(update.announcements[i]);
    }
  }
  return changes;
}

void AccessibilityMirror::clear() {
  nodes_.clear();
  root_ = focused_ = 0;
}

const MirroredNode* AccessibilityMirror::find(std::uint64_t id) const {
  auto it = nodes_.find(id);
  return it == nodes_.end() ? nullptr : &it->second;
}

std::vector<const MirroredNode*> AccessibilityMirror::descendants(std::uint64_t id) const {
  std::vector<const MirroredNode*> out;
  const MirroredNode* node = find(id);
  if (!node) return out;
  for (std::uint64_t child : node->children) {
    if (const MirroredNode* c = find(child)) {
      // Each child goes ahead of its own subtree: children 2 and 3, with 4 under 2, give 2, 4, 3.
      out.push_back(c);
      auto below = descendants(child);
      out.insert(out.end(), below.begin(), below.end());
    }
  }
  return out;
}

}  // namespace engine::abi
