// Tree: the nodes of one UI and the passes over them: rebuilding what changed, layout,
// painting, semantics, and routing input.
//
// Rebuilds are batched: a node marked for rebuild is remembered, a frame is requested, and
// rebuildDirty (the App runs it as a pre-frame step) rebuilds the shallowest dirty node first,
// so that a node rebuilt along with its parent is not built a second time. Layout runs on the
// nodes that changed, or whose constraints did (node.h); painting covers the whole tree, but
// rasterises only what changed (frame_painter.h).
#pragma once

#include <ui/core/component.h>
#include <ui/core/focus_manager.h>
#include <ui/core/node.h>
#include <ui/core/pointer_router.h>
#include <ui/semantics/semantics.h>

#include <graphics/paint_record.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine::gfx {
class Canvas;
class DamageRegion;
class PaintRecordDiff;
}  // namespace engine::gfx

namespace engine::ui {

class UiServices;
class AccessibilityTree;

class Tree {
 public:
  Tree(UiServices& services, ComponentRef root);
  ~Tree();
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  UiServices& services() { return services_; }
  Node* root() const { return root_.get(); }
  void setRoot(ComponentRef root);

  void scheduleBuild(Node* node);
  void unscheduleBuild(Node* node);
  bool hasDirtyNodes() const { return !dirty_.empty(); }
  void rebuildDirty();
  // Every place builds again before the next frame (the user's settings changed).
  void rebuildEverything();
  // Steps a frame's animations and rebuilds what changed: a place marked for rebuild meanwhile
  // (an animation's listener) is rebuilt in this frame, so it asks for no frame of its own.
  template <class Step>
  void rebuildForFrame(Step&& stepAnimations) {
    buildingFrame_ = true;
    std::forward<Step>(stepAnimations)();
    rebuildDirty();
    buildingFrame_ = false;
  }

  // Lays the tree out in a window of this size (logical pixels) and places every node in it.
  // Only the nodes that changed, or whose constraints did, run their layout (node.h).
  void layout(Size windowSize);
  // How many nodes ran their layout in the last layout pass (for tests and benchmarks).
  int nodesLaidOut() const { return nodesLaidOut_; }
  void countLayout() { ++nodesLaidOut_; }
  // A node built again: the hover, found anew at the next layout, may change with it.
  void countRebuild() { rebuiltSinceHover_ = true; }
  Size windowSize() const { return windowSize_; }
  // Paints the laid-out tree; a recording pass needs the canvas's record (see PaintPass), and
  // takes what did not change from the last frame's record when it is given.
  void paint(gfx::Canvas& canvas, PaintPass pass = PaintPass::Whole, gfx::PaintRecord* record = nullptr,
             const gfx::PaintRecord* previous = nullptr);
  // Records again, in place in the last frame's record, only the nodes whose paint alone
  // changed since (markNeedsPaint), each under the canvas state it was recorded under, adding
  // where their calls differ to the damage; false, having changed nothing, when anything else
  // changed (a rebuild, a layout that moved or resized something): the frame is recorded whole.
  bool patchRecord(gfx::Canvas& canvas, gfx::PaintRecord& record, gfx::PaintRecordDiff& diff, gfx::DamageRegion& damage,
                   bool& unbalancedSaves);
  void listForPatch(Node* node) { patchList_.push_back(node); }
  void recordWhole() { recordWhole_ = true; }
  SemanticsSnapshot semantics() const;

  void dispatchPointer(const PointerEvent& event) { pointer_.dispatch(event); }
  bool dispatchKey(const KeyEvent& event) { return focus_.dispatchKey(event); }
  bool dispatchText(std::string_view utf8) { return focus_.dispatchText(utf8); }
  FocusManager& focus() { return focus_; }
  PointerRouter& pointer() { return pointer_; }
  // Where keys go when nothing has focus: the scroller under the pointer, else the first one.
  Node* scrollerForKeys();

  // A node is going away: input routing and accessibility must not hold on to it.
  void forget(Node* node);
  // The accessibility tree built on this one, while an assistive client reads it.
  void setAccessibility(AccessibilityTree* accessibility) { accessibility_ = accessibility; }

 private:
  // The deepest node whose calls in this frame's record hold those from first to last, and
  // where its calls begin (given, and returned, as the root's begin).
  Node* holderOf(std::size_t first, std::size_t last, std::size_t& begin) const;

  UiServices& services_;
  std::unique_ptr<Node> root_;
  std::vector<Node*> dirty_;
  std::vector<Node*> scratch_;
  FocusManager focus_;
  PointerRouter pointer_;
  Size windowSize_;
  std::uint64_t laidFontGeneration_ = 0;
  int nodesLaidOut_ = 0;
  bool rebuiltSinceHover_ = false;
  bool tearingDown_ = false;
  bool buildingFrame_ = false;
  // Where the root's calls began in the last record.
  std::int64_t rootRecordBegin_ = -1;
  // Nodes whose paint alone changed since the last record, and whether anything else did.
  std::vector<Node*> patchList_;
  bool recordWhole_ = true;
  gfx::PaintRecord patchScratch_;
  std::uint32_t recordPasses_ = 0;
  AccessibilityTree* accessibility_ = nullptr;
};

}  // namespace engine::ui
