// AccessibilityMirror: an embedder's copy of the application's accessibility tree, kept up to
// date from the updates that cross the ABI, and what each update changed, so that the embedder
// can raise the events its platform's assistive software listens for.
//
// It owns copies of everything (an update's memory is valid only during its call) and never
// points into the application.
#pragma once

#include <abi/engine_app_abi.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::abi {

struct MirroredNode {
  std::uint64_t id = 0;
  std::uint64_t parent = 0;  // 0 for the root
  EngineAccessibilityRole role = ENGINE_A11Y_ROLE_GROUP;
  std::uint32_t states = 0;
  std::string name;
  std::string value;
  std::string description;
  double x = 0, y = 0, width = 0, height = 0;  // device pixels of the view
  double scrollOffset = 0, scrollMax = 0, scrollViewport = 0;
  std::string automationId;
  int headingLevel = 0;
  int positionInSet = 0, sizeOfSet = 0;
  std::uint64_t describedBy = 0;
  // Fields (hasText): the shown text (a password's only as bullets), the selection in code
  // points, the caret's x before each code point and after the last, and the line.
  bool hasText = false;
  std::string text;
  int selectionAnchor = 0, selectionCaret = 0;
  std::vector<double> textStops;
  double lineY = 0, lineHeight = 0;
  std::vector<std::uint64_t> children;

  bool has(std::uint32_t state) const { return (states & state) != 0; }
};

// One node of an update, against what the mirror held before it.
struct MirroredChange {
  std::uint64_t id = 0;
  bool added = false;
  bool nameChanged = false;
  bool valueChanged = false;
  std::string valueBefore = {};  // when it changed
  bool textChanged = false;
  bool selectionChanged = false;
  bool childrenChanged = false;
  std::uint32_t statesBefore = 0;
};

// In the order of the update, which is the application's reading order.
struct MirrorChanges {
  std::vector<MirroredChange> changed;
  std::vector<std::uint64_t> removed;
  std::vector<std::uint64_t> menusClosed;  // removed nodes that were menus
  std::vector<std::string> announcements;
  std::uint64_t focusBefore = 0;
  bool focusChanged() const { return focusBefore != focusAfter; }
  std::uint64_t focusAfter = 0;
};

class AccessibilityMirror {
 public:
  MirrorChanges apply(const EngineAccessibilityUpdate& update);
  void clear();

  const MirroredNode* find(std::uint64_t id) const;
  std::uint64_t rootId() const { return root_; }
  std::uint64_t focusedId() const { return focused_; }
  bool empty() const { return nodes_.empty(); }
  std::size_t size() const { return nodes_.size(); }
  // Every node below id (not id itself), in reading order.
  std::vector<const MirroredNode*> descendants(std::uint64_t id) const;

 private:
  std::unordered_map<std::uint64_t, MirroredNode> nodes_;
  std::uint64_t root_ = 0;
  std::uint64_t focused_ = 0;
};

}  // namespace engine::abi
