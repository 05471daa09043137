// Node: the persistent place of a component in the tree.
//
// Components are rebuilt all the time; nodes are not. A node is created when a component first
// takes a place, is updated in place by each successor of the same type and key, and is
// unmounted (disposing any state below it) when the place goes away. Nodes also carry what
// layout produced: their size, their offset in the parent and their position in the window.
//
// Layout runs only where something changed: a node keeps its last layout while its constraints
// are the same and nothing below it was rebuilt or asked for layout since (markNeedsLayout,
// which marks the ancestors too, since their layout reads the sizes below them).
//
// Kinds of node: those of composed components (stateless, stateful, ambient data), which build
// one child, and those of layout primitives, which take their children from their component's
// settings and implement layout, painting and hit testing. The latter derive from NodeFor<C>.
//
// Not for: deciding when to rebuild or lay out (Tree) or routing input (Tree, FocusManager).
#pragma once

#include <ui/core/build_place.h>
#include <ui/core/component.h>
#include <ui/core/constraints.h>
#include <ui/core/input_events.h>

#include <graphics/canvas_state.h>
#include <graphics/pixel_rect.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine::gfx {
class Canvas;
class PaintRecord;
}  // namespace engine::gfx

namespace engine::ui {

class Tree;
class AmbientNode;
struct SemanticsCollector;

// What a parent may need to know of a child's node without asking the run-time type system,
// whose casts compare type names on paths that run every frame.
enum class NodeKind : std::uint8_t { Other, Ambient, Expanded, Positioned };

// How a paint pass walks the tree.
enum class PaintPass {
  // Everything that may show: a whole frame.
  Whole,
  // The same walk, each node also keeping the pixels that it and its children drew (the canvas
  // records what is drawn, and may not rasterise it).
  Recording,
  // Part of a frame: only the nodes whose recorded pixels meet the canvas's clip. Shadows and
  // focus rings reach beyond a node's rectangle; what was recorded does not miss them. Each
  // node's calls are matched with the frame's record from where they begin in it, so that
  // what a later opaque call hides is left out (Canvas::matchRecord); a node all of whose
  // calls are hidden is not walked.
  Repaint,
};

struct PaintContext {
  gfx::Canvas& canvas;
  UiServices& services;
  PaintPass pass = PaintPass::Whole;
  // The canvas's record, while the pass is Recording.
  gfx::PaintRecord* record = nullptr;
  // The last frame's record, while a recording pass may take from it what a place that did not
  // change would record again; null when every place records afresh (a whole frame).
  const gfx::PaintRecord* previous = nullptr;
  // Where the place being painted begins, in the last record (negative when it was not there)
  // and in this one.
  std::int64_t previousBegin = -1;
  std::size_t currentBegin = 0;
  // Which recording pass this is: each node recorded in it is stamped with it.
  std::uint32_t recordPass = 0;
  // While repainting: whether currentBegin is where the node being painted begins in the
  // frame's record, so that its calls can be matched with it.
  bool matching = false;
};

class Node : public BuildPlace {
 public:
  Node() = default;
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const Component& component() const { return *component_; }
  const ComponentRef& componentRef() const { return component_; }
  Node* parent() const { return parent_; }
  NodeKind kind() const { return kind_; }
  Tree& tree() const { return *tree_; }
  int depth() const { return depth_; }
  bool mounted() const { return mounted_; }
  std::span<const std::unique_ptr<Node>> children() const { return children_; }
  bool isAncestorOf(const Node* other) const;

  // --- lifecycle, driven by parents and the tree ---
  void mount(Node* parent, Tree& tree, ComponentRef component);
  // next has the same type and key as the present component.
  void update(ComponentRef next);
  void markNeedsBuild();
  bool needsBuild() const { return needsBuild_; }
  void rebuild();
  void unmount();

  // --- layout and what it produced ---
  Size layout(const Constraints& constraints);
  // The next layout runs this node's performLayout again, and its ancestors'. Rebuilding marks
  // the node already; a node whose layout reads state of its own (a scroll position) calls it
  // when that state changes.
  void markNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  // This node and every one below it lay out again (new fonts).
  void markSubtreeNeedsLayout();
  Size size() const { return size_; }
  Point offset() const { return offset_; }
  void setOffset(Point offset);
  Point globalOrigin() const { return globalOrigin_; }
  Rect globalRect() const { return {globalOrigin_.x, globalOrigin_.y, size_.width, size_.height}; }
  // Turns the offsets that layout set into window positions, for this node and those below.
  void placeInWindow(Point parentOrigin);
  // The device pixels that this node and those below drew in the last recorded frame.
  gfx::PixelRect paintedPixels() const { return paintedPixels_; }
  // What this node or one below draws may have changed otherwise than by a rebuild, a layout or
  // a move (which mark it themselves): the next recording records it again instead of taking
  // its calls from the last record. Its ancestors, whose calls hold its own, are marked too.
  void markNeedsPaint();
  bool needsPaint() const { return paintDirty_; }

  virtual void paint(PaintContext& context);
  // Adds the nodes under the point, deepest first; true when this node is under it.
  virtual bool hitTest(std::vector<Node*>& path, Point position);
  virtual void collectSemantics(SemanticsCollector& collector);

  // --- input, for the nodes that take part ---
  virtual bool handlesPointer() const { return false; }
  virtual void handlePointer(const PointerEvent&) {}
  // The deepest claimant under the pointer gets the tap; true when this one claims it.
  virtual bool claimTap(const PointerEvent&) { return false; }
  virtual bool handleWheel(const PointerEvent&) { return false; }
  virtual void hoverChanged(bool) {}
  // The cursor wanted while the pointer is over this node, if this node has an opinion.
  virtual bool wantsCursor(EngineCursor&) const { return false; }
  virtual bool isFocusTarget() const { return false; }
  virtual bool canFocus() const { return false; }
  virtual void focusChanged(bool /*focused*/, bool /*byKeyboard*/) {}
  virtual bool handleKey(const KeyEvent&) { return false; }
  virtual bool handleText(std::string_view) { return false; }
  // Scrollers answer keys when nothing focused claims them, and bring focus into view.
  virtual bool isScroller() const { return false; }
  virtual void revealRect(const Rect& /*window rectangle*/) {}
  // A finger or a pen dragged the content by this much (logical pixels, positive towards the
  // content's end); true when it moved.
  virtual bool panBy(float /*distance*/) { return false; }

  UiServices& services() const override;

 protected:
  // Composed nodes build their child here; layout nodes reconcile their children.
  virtual void performRebuild() {}
  virtual void didMount() {}
  virtual void didUpdate(const Component& /*old*/) {}
  virtual void willUnmount() {}
  // Default: the one child fills the constraints it is given; without one, the smallest size.
  virtual Size performLayout(const Constraints& constraints);
  // Whether this node's own layout may differ after a rebuild: from the component it had (old),
  // or, when null, for reasons of its own (its state, ambient data it reads). Yes unless the
  // node knows better: a composed node has no layout of its own (its child's says), and a
  // primitive whose component changed only what it draws (a colour, a shadow) is drawn again
  // without any layout.
  virtual bool layoutChangedFrom(const Component* /*old*/) const { return true; }
  // Where clicks reach this node beyond its box, in the window (HitOutset); none for most.
  virtual std::optional<Rect> ownHitReach() const { return std::nullopt; }

  // Reconciles the children with these components: same type and key keep their node (and its
  // state), anything left over is unmounted. Null entries are skipped.
  void setChildren(std::span<const ComponentRef> next);
  void setChild(const ComponentRef& next);
  Node* child() const { return children_.empty() ? nullptr : children_.front().get(); }
  void paintChildren(PaintContext& context);
  // Paints one child as the pass asks: skipped where it cannot show, its pixels kept while
  // recording. Nodes that paint their children in an order of their own go through this.
  void paintChild(PaintContext& context, Node& child);

  const void* findAmbient(const std::type_info& type, std::size_t typeHash) override;
  void setKind(NodeKind kind) { kind_ = kind; }

 private:
  friend class AmbientNode;
  friend class Tree;
  // paintChild's recording: the child's calls taken from the last record when it did not change.
  static void recordChild(PaintContext& context, Node& child);
  void rebuildFrom(const Component* old);
  // What this node draws may have changed with its layout: it and its ancestors record again.
  void markPaintChanged();
  // Where its calls begin in the last record (the root's begin given); false when it is not
  // there (a parent left it unpainted).
  bool placeInRecord(std::int64_t rootBegin, std::size_t& begin) const;
  // Records this node alone into the context's record, under the state it was recorded under,
  // taking what did not change below it from the last record (context.previous), where its
  // calls began at `begin`.
  void recordAgain(PaintContext& context, std::size_t begin);
  // Its calls, spliced into the last record in place of the old ones, number delta more.
  void shiftRecordAfter(std::ptrdiff_t delta);
  // Its ancestors' calls are in the record as they are: only this node's changed.
  void settleAncestorsAfterPatch();
  // After this node is recorded afresh in this recording pass.
  void forgetChildrenNotRecorded(std::uint32_t recordPass);
  // paintChild's repaint: the child's calls matched with the frame's record.
  static void repaintChild(PaintContext& context, Node& child);
  std::unique_ptr<Node> takeMatch(std::vector<std::unique_ptr<Node>>& old, const Component& next,
                                  std::size_t& unkeyedCursor);

  ComponentRef component_;
  Node* parent_ = nullptr;
  Tree* tree_ = nullptr;
  int depth_ = 0;
  NodeKind kind_ = NodeKind::Other;
  bool mounted_ = false;
  bool needsBuild_ = false;
  bool needsLayout_ = true;
  Constraints laidConstraints_;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<AmbientNode*> dependencies_;
  Size size_;
  Point offset_;
  Point globalOrigin_;
  // The reach of the HitOutsets in this subtree, so that their ancestors let such clicks
  // through; none when there is none below.
  std::optional<Rect> hitReach_;
  gfx::PixelRect paintedPixels_;
  // Where this node's calls were in the last record it was recorded in: from its parent's
  // first call, how many, and under which canvas state. A node that did not change since,
  // painted under the same state, records the same calls again: they are copied instead.
  std::size_t recordOffset_ = 0;
  std::size_t recordCount_ = 0;
  std::uint64_t recordState_ = 0;
  bool recordValid_ = false;
  std::uint32_t recordPass_ = 0;
  // The canvas's state its calls were recorded under, to repaint it on its own.
  gfx::CanvasState recordedUnder_;
  bool paintDirty_ = true;
  // In the tree's list of nodes whose paint alone changed (markNeedsPaint).
  bool paintListed_ = false;
  bool laidOutSincePlaced_ = true;
};

// The node of a layout primitive C, which reads its settings through config().
template <class C>
class NodeFor : public Node {
 protected:
  const C& config() const { return static_cast<const C&>(component()); }
};

// A layout primitive with one child (or none) that only adds layout, painting or input.
template <class C>
class SingleChildNode : public NodeFor<C> {
 protected:
  void performRebuild() override { this->setChild(this->config().child); }
};

}  // namespace engine::ui
