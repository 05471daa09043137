#include <ui/core/node.h>

#include <ui/core/ambient.h>
#include <ui/core/tree.h>
#include <ui/semantics/semantics.h>

#include <graphics/canvas.h>
#include <graphics/paint_record.h>

#include <algorithm>
#include <typeinfo>

namespace engine::ui {

Node::~Node() = default;

bool Node::isAncestorOf(const Node* other) const {
  for (const Node* n = other; n; n = n->parent_) {
    if (n == this) return true;
  }
  return false;
}

void Node::mount(Node* parent, Tree& tree, ComponentRef component) {
  parent_ = parent;
  tree_ = &tree;
  depth_ = parent ? parent->depth_ + 1 : 0;
  component_ = std::move(component);
  mounted_ = true;
  didMount();
  markNeedsLayout();
  rebuildFrom(nullptr);
}

void Node::update(ComponentRef next) {
  if (next == component_) return;  // the same description: nothing below can have changed
  ComponentRef old = std::exchange(component_, std::move(next));
  didUpdate(*old);
  rebuildFrom(old.get());
}

void Node::markNeedsBuild() {
  if (needsBuild_ || !mounted_) return;
  needsBuild_ = true;
  tree_->scheduleBuild(this);
}

void Node::rebuild() { rebuildFrom(nullptr); }

void Node::rebuildFrom(const Component* old) {
  if (needsBuild_) {
    needsBuild_ = false;
    tree_->unscheduleBuild(this);
  }
  // A new component, new ambient data or new state: whatever layout read may have changed,
  // unless the node says its layout reads none of what changed (a colour, a shadow).
  if (layoutChangedFrom(old)) markNeedsLayout();
  // What it draws may have changed, and its ancestors' calls hold its own; nothing else of the
  // frame did, unless the layout that follows moves or resizes something, which says so.
  markNeedsPaint();
  tree_->countRebuild();
  performRebuild();
}

void Node::unmount() {
  // Children go first, so that a state's dispose still finds its ancestors in place.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) (*it)->unmount();
  willUnmount();
  for (AmbientNode* provider : dependencies_) provider->removeDependent(this);
  dependencies_.clear();
  if (needsBuild_) tree_->unscheduleBuild(this);
  needsBuild_ = false;
  paintListed_ = false;
  tree_->forget(this);
  mounted_ = false;
}

Size Node::layout(const Constraints& constraints) {
  if (!needsLayout_ && constraints == laidConstraints_) return size_;
  tree_->countLayout();
  laidOutSincePlaced_ = true;
  const bool sameConstraints = constraints == laidConstraints_;
  const Size before = size_;
  laidConstraints_ = constraints;
  size_ = constraints.constrain(performLayout(constraints));
  // Cleared after: what this layout built below (a constraints builder's child) was laid out
  // in it.
  needsLayout_ = false;
  // What a node draws follows from its component and state (a rebuild marks it), its size and
  // its children's sizes and places: laid out again to the same, it draws the same. A parent
  // may draw what depends on its children's sizes (a scroll bar on its content), so a size
  // that changed marks the ancestors too; a child's new place marks its parent (setOffset).
  if (!sameConstraints || !(size_ == before)) markPaintChanged();
  return size_;
}

void Node::setOffset(Point offset) {
  if (offset == offset_) return;
  offset_ = offset;
  if (parent_) parent_->markPaintChanged();
}

void Node::markPaintChanged() {
  // Up to the root every time, as markNeedsPaint. What changed with a layout or a rebuild
  // reaches beyond the node (its place, its ancestors' sizes): the next frame records whole.
  for (Node* n = this; n; n = n->parent_) n->paintDirty_ = true;
  if (tree_) tree_->recordWhole();
}

void Node::markNeedsLayout() {
  // Up to the root every time, not only to the first marked ancestor: a parent may leave a
  // marked child unlaid (nothing to show), and a shortcut would then stop short of the root.
  for (Node* n = this; n; n = n->parent_) n->needsLayout_ = true;
}

void Node::markNeedsPaint() {
  // Up to the root every time: a node left unpainted by its parent keeps its mark while the
  // parent's is cleared, so a mark found on the way does not mean the rest is marked.
  for (Node* n = this; n; n = n->parent_) n->paintDirty_ = true;
  // Nothing else of it changed: the next frame may record it alone, in place (Tree::patchRecord).
  if (!mounted_ || paintListed_) return;
  paintListed_ = true;
  tree_->listForPatch(this);
}

void Node::markSubtreeNeedsLayout() {
  needsLayout_ = true;
  for (auto& c : children_) c->markSubtreeNeedsLayout();
}

Size Node::performLayout(const Constraints& constraints) {
  Node* only = child();
  if (!only) return constraints.smallest();
  only->setOffset({0, 0});
  return only->layout(constraints);
}

void Node::placeInWindow(Point parentOrigin) {
  const Point origin = parentOrigin + offset_;
  const bool moved = origin.x != globalOrigin_.x || origin.y != globalOrigin_.y;
  // Offsets change only in a parent's layout, and a node lays out only within its parent's:
  // below a node that neither moved nor laid out, every place is where it was.
  if (!moved && !laidOutSincePlaced_) return;
  laidOutSincePlaced_ = false;
  // What it draws is recorded in window pixels: moved, it records other calls (its parent
  // moved or laid out, and is marked already).
  if (moved) {
    paintDirty_ = true;
    tree_->recordWhole();
  }
  globalOrigin_ = origin;
  hitReach_ = ownHitReach();
  for (auto& c : children_) {
    c->placeInWindow(globalOrigin_);
    if (!c->hitReach_) continue;
    if (!hitReach_) {
      hitReach_ = c->hitReach_;
    } else {
      const Rect& r = *c->hitReach_;
      const float left = std::min(hitReach_->x, r.x), top = std::min(hitReach_->y, r.y);
      const float right = std::max(hitReach_->right(), r.right()), bottom = std::max(hitReach_->bottom(), r.bottom());
      hitReach_ = Rect{left, top, right - left, bottom - top};
    }
  }
}

void Node::paint(PaintContext& context) { paintChildren(context); }

void Node::paintChildren(PaintContext& context) {
  for (auto& c : children_) paintChild(context, *c);
}

void Node::paintChild(PaintContext& context, Node& c) {
  if (context.pass == PaintPass::Repaint) {
    repaintChild(context, c);
    return;
  }
  if (context.pass != PaintPass::Recording) {
    // Whatever lies wholly outside the clip (scrolled away) is not worth walking.
    const Rect r = context.canvas.mapToDevice(c.globalRect());
    if (c.size_.width > 0 && c.size_.height > 0 && r.intersected(context.canvas.deviceClip()).empty()) return;
    c.paint(context);
    return;
  }
  recordChild(context, c);
}

void Node::recordChild(PaintContext& context, Node& c) {
  gfx::PaintRecord& record = *context.record;
  const std::uint64_t state = context.canvas.stateFingerprint();
  const std::size_t begin = record.size();
  const std::int64_t previousBegin = context.previousBegin >= 0 && c.recordValid_
                                         ? context.previousBegin + static_cast<std::int64_t>(c.recordOffset_)
                                         : -1;
  const auto keep = [&](std::size_t count) {
    c.recordOffset_ = begin - context.currentBegin;
    c.recordCount_ = count;
    c.recordState_ = state;
    c.recordValid_ = true;
    c.recordPass_ = context.recordPass;
    c.recordedUnder_ = context.canvas.state();
    c.paintDirty_ = false;
  };
  if (context.previous && !c.paintDirty_ && previousBegin >= 0 && state == c.recordState_ &&
      static_cast<std::size_t>(previousBegin) + c.recordCount_ <= context.previous->size()) {
    // Nothing it draws from changed: the same calls as last time, and the same pixels.
    record.replay(context.previous->ops().subspan(static_cast<std::size_t>(previousBegin), c.recordCount_),
                  c.paintedPixels_);
    keep(c.recordCount_);
    return;
  }
  // Whatever lies wholly outside the clip (scrolled away) is not worth walking.
  const Rect r = context.canvas.mapToDevice(c.globalRect());
  if (c.size_.width > 0 && c.size_.height > 0 && r.intersected(context.canvas.deviceClip()).empty()) {
    c.paintedPixels_ = {};
    keep(0);
    c.forgetChildrenNotRecorded(context.recordPass);
    return;
  }
  const std::int64_t outerPrevious = std::exchange(context.previousBegin, previousBegin);
  const std::size_t outerCurrent = std::exchange(context.currentBegin, begin);
  record.openGroup();
  c.paint(context);
  c.paintedPixels_ = record.closeGroup();
  c.forgetChildrenNotRecorded(context.recordPass);
  context.previousBegin = outerPrevious;
  context.currentBegin = outerCurrent;
  keep(record.size() - begin);
}

bool Node::placeInRecord(std::int64_t rootBegin, std::size_t& begin) const {
  // The root's calls are all of the record after the frame's clear: recorded whole.
  if (!parent_) return false;
  std::size_t at = 0;
  const Node* n = this;
  for (; n->parent_; n = n->parent_) {
    if (!n->recordValid_) return false;
    at += n->recordOffset_;
  }
  if (rootBegin < 0) return false;
  begin = static_cast<std::size_t>(rootBegin) + at;
  return true;
}

void Node::recordAgain(PaintContext& context, std::size_t begin) {
  // recordChild as its parent calls it, the parent's calls beginning where they do in the last
  // record; its place from the parent's first call is the same.
  const std::size_t offset = recordOffset_;
  context.previousBegin = static_cast<std::int64_t>(begin - offset);
  context.currentBegin = 0;
  recordChild(context, *this);
  recordOffset_ = offset;
}

void Node::shiftRecordAfter(std::ptrdiff_t delta) {
  // Every ancestor holds delta more calls; every call after this node's moves by delta.
  for (Node* n = this; n->parent_; n = n->parent_) {
    Node& parent = *n->parent_;
    for (auto& sibling : parent.children_) {
      if (sibling.get() != n && sibling->recordValid_ && sibling->recordOffset_ > n->recordOffset_) {
        sibling->recordOffset_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(sibling->recordOffset_) + delta);
      }
    }
    if (parent.parent_) {
      parent.recordCount_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(parent.recordCount_) + delta);
    }
  }
}

void Node::settleAncestorsAfterPatch() {
  for (Node* n = parent_; n; n = n->parent_) {
    n->paintDirty_ = false;
    n->paintedPixels_ = n->paintedPixels_.united(paintedPixels_);
  }
}

void Node::forgetChildrenNotRecorded(std::uint32_t recordPass) {
  // A child it did not paint this time is not in this record, whatever it was in an earlier one.
  for (auto& c : children_) {
    if (c->recordPass_ != recordPass) c->recordValid_ = false;
  }
}

void Node::repaintChild(PaintContext& context, Node& c) {
  gfx::Canvas& canvas = context.canvas;
  const bool placed = context.matching && c.recordValid_;
  const std::size_t begin = context.currentBegin + c.recordOffset_;
  const std::size_t end = begin + c.recordCount_;
  if (!c.paintedPixels_.intersects(canvas.deviceClipPixels()) || (placed && end <= canvas.firstShown())) {
    // Nothing of it shows here, or all of it lies beneath a later opaque call.
    if (placed) {
      canvas.matchFrom(end);
    } else {
      canvas.stopMatching();
    }
    return;
  }
  if (!placed) {
    // Not where the record says: drawn whole, unmatched.
    const bool outer = std::exchange(context.matching, false);
    canvas.stopMatching();
    c.paint(context);
    context.matching = outer;
    canvas.stopMatching();
    return;
  }
  canvas.matchFrom(begin);
  const std::size_t outer = std::exchange(context.currentBegin, begin);
  c.paint(context);
  context.currentBegin = outer;
  canvas.matchFrom(end);
}

bool Node::hitTest(std::vector<Node*>& path, Point position) {
  if (!globalRect().contains(position) && !(hitReach_ && hitReach_->contains(position))) return false;
  // The last child paints on top, so it is asked first and the first to answer wins.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if ((*it)->hitTest(path, position)) break;
  }
  path.push_back(this);
  return true;
}

void Node::collectSemantics(SemanticsCollector& collector) {
  for (auto& c : children_) c->collectSemantics(collector);
}

UiServices& Node::services() const { return tree_->services(); }

const void* Node::findAmbient(const std::type_info& type, std::size_t typeHash) {
  for (Node* n = parent_; n; n = n->parent_) {
    if (n->kind_ != NodeKind::Ambient) continue;
    auto* provider = static_cast<AmbientNode*>(n);
    if (!provider->provides(type, typeHash)) continue;
    if (std::find(dependencies_.begin(), dependencies_.end(), provider) == dependencies_.end()) {
      dependencies_.push_back(provider);
      provider->addDependent(this);
    }
    return provider->value();
  }
  return nullptr;
}

void Node::setChild(const ComponentRef& next) { setChildren(std::span<const ComponentRef>(&next, 1)); }

std::unique_ptr<Node> Node::takeMatch(std::vector<std::unique_ptr<Node>>& old, const Component& next,
                                      std::size_t& unkeyedCursor) {
  const auto sameType = [&](const Node& n) { return typeid(n.component()) == typeid(next); };
  if (!next.key().empty()) {
    for (auto& candidate : old) {
      if (candidate && candidate->component().key() == next.key() && sameType(*candidate)) return std::move(candidate);
    }
    return nullptr;
  }
  // Unkeyed children pair up in order; one whose type changed is replaced, not searched for.
  while (unkeyedCursor < old.size()) {
    auto& candidate = old[unkeyedCursor++];
    if (!candidate || !candidate->component().key().empty()) continue;
    if (sameType(*candidate)) return std::move(candidate);
    return nullptr;
  }
  return nullptr;
}

void Node::setChildren(std::span<const ComponentRef> next) {
  // The common case, one child of the same kind as before, needs no bookkeeping at all.
  if (next.size() == 1 && children_.size() == 1 && next[0] && children_[0]->component().key() == next[0]->key() &&
      typeid(children_[0]->component()) == typeid(*next[0])) {
    children_[0]->update(next[0]);
    return;
  }
  std::vector<std::unique_ptr<Node>> old = std::move(children_);
  children_.clear();
  children_.reserve(next.size());
  std::size_t unkeyedCursor = 0;
  // Whether every child kept its node and its place: otherwise children came, went or moved,
  // and this node lays them out again.
  bool same = true;
  for (const ComponentRef& component : next) {
    if (!component) continue;
    const std::size_t place = children_.size();
    const Node* wasHere = place < old.size() ? old[place].get() : nullptr;
    if (auto match = takeMatch(old, *component, unkeyedCursor)) {
      same = same && match.get() == wasHere;
      children_.push_back(std::move(match));
      children_.back()->update(component);
    } else {
      same = false;
      children_.push_back(component->createNode());
      children_.back()->mount(this, *tree_, component);
    }
  }
  if (!same || children_.size() != old.size()) markNeedsLayout();
  for (auto& leftover : old) {
    if (leftover) leftover->unmount();
  }
}

}  // namespace engine::ui
