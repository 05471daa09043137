/*
 * Owns the root node and carries the tree through rebuild, layout, painting and hit tests for
 * keys. Painting can record every drawing call afresh, or patchRecord can replace just the calls
 * of the nodes in patchList_; when it returns false, the frame has to be recorded whole. A node's
 * place in the record is an offset from its parent's, counted from rootRecordBegin_. The lists
 * hold bare pointers, so a node must leave them before it is destroyed.
 */
#include <ui/core/tree.h>

#include <ui/core/ui_services.h>
#include <ui/semantics/accessibility_tree.h>

#include <graphics/canvas.h>
#include <graphics/damage_region.h>
#include <graphics/paint_record_diff.h>

#include <algorithm>

namespace engine::ui {

Tree::Tree(UiServices& services, ComponentRef root) : services_(services), focus_(*this), pointer_(*this) {
  setRoot(std::move(root));
}

Tree::~Tree() {
  // Set first, so that a node marked for rebuild while unmounting is neither queued nor asks for a
  // frame.
  tearingDown_ = true;
  if (root_) root_->unmount();
}

void Tree::setRoot(ComponentRef root) {
  // The same type and key keep the root node and update it in place. Otherwise the old tree is
  // unmounted before the new one is created, and a null root leaves the tree empty.
  if (root_ && root && typeid(root_->component()) == typeid(*root) && root_->component().key() == root->key()) {
    root_->update(std::move(root));
  } else {
    if (root_) root_->unmount();
    root_.reset();
    if (root) {
      root_ = root->createNode();
      root_->mount(nullptr, *this, std::move(root));
    }
  }
  services_.requestFrame();
}

void Tree::scheduleBuild(Node* node) {
  if (tearingDown_) return;
  dirty_.push_back(node);
  if (!buildingFrame_) services_.requestFrame();
}

void Tree::unscheduleBuild(Node* node) { std::erase(dirty_, node); }

void Tree::rebuildDirty() {
  while (!dirty_.empty()) {
    // Shallowest first, because a parent's rebuild may also rebuild or remove dirty nodes below
    // it: with depths 5, 2 and 3 waiting, 2 goes first and may take the others along. The search
    // starts over each time since the list changes under it.
    auto shallowest = std::min_element(dirty_.begin(), dirty_.end(),
                                       [](const Node* a, const Node* b) { return a->depth() < b->depth(); });
    (*shallowest)->rebuild();  // removes itself, and whatever it rebuilds below, from the list
  }
}

void Tree::rebuildEverything() {
  if (!root_) return;
  scratch_.assign(1, root_.get());
  // Walked by index, as push_back may move the storage and invalidate iterators.
  for (std::size_t i = 0; i < scratch_.size(); ++i) {
    for (const auto& child : scratch_[i]->children()) scratch_.push_back(child.get());
  }
  for (Node* node : scratch_) node->markNeedsBuild();
  scratch_.clear();
}

void Tree::layout(Size windowSize) {
  windowSize_ = windowSize;
  nodesLaidOut_ = 0;
  if (!root_) return;
  // New fonts measure every text anew.
  if (services_.fontGeneration() != laidFontGeneration_) {
    laidFontGeneration_ = services_.fontGeneration();
    root_->markSubtreeNeedsLayout();
  }
  root_->setOffset({0, 0});
  root_->layout(Constraints::tight(windowSize));
  root_->placeInWindow({0, 0});
  // What is under the pointer, and what it wants, follows from places and components alone.
  if (nodesLaidOut_ > 0 || rebuiltSinceHover_) pointer_.refreshHover();
  rebuiltSinceHover_ = false;
}

void Tree::paint(gfx::Canvas& canvas, PaintPass pass, gfx::PaintRecord* record, const gfx::PaintRecord* previous) {
  if (!root_) return;
  PaintContext context{canvas, services_, pass, record};
  if (pass == PaintPass::Recording && record) {
    context.previous = previous;
    // Read before rootRecordBegin_ is overwritten with this recording's start; -1 stands for no
    // previous record.
    context.previousBegin = previous ? rootRecordBegin_ : -1;
    context.currentBegin = record->size();
    context.recordPass = ++recordPasses_;
    rootRecordBegin_ = static_cast<std::int64_t>(context.currentBegin);
    // Recorded whole: nothing is left to patch.
    recordWhole_ = false;
    for (Node* node : patchList_) node->paintListed_ = false;
    patchList_.clear();
  } else if (pass == PaintPass::Repaint && record && rootRecordBegin_ >= 0) {
    // The record is this frame's: the calls are matched with it from where the root's begin,
    // and only the node holding every call that shows in the piece is painted, under the state
    // it was recorded under.
    context.currentBegin = static_cast<std::size_t>(rootRecordBegin_);
    context.matching = true;
    Node* holder = root_.get();
    const std::size_t first = canvas.firstShown(), last = record->lastMeeting(canvas.deviceClipPixels());
    // Without a first shown call past the root's own start and a last one inside the record, the
    // root itself is painted.
    if (first > context.currentBegin && last < record->size()) {
      holder = holderOf(first, last, context.currentBegin);
      if (holder != root_.get()) canvas.setState(holder->recordedUnder_);
    }
    canvas.matchFrom(context.currentBegin);
    holder->paint(context);
    return;
  }
  root_->paint(context);
  if (pass == PaintPass::Recording && record) {
    root_->forgetChildrenNotRecorded(context.recordPass);
    root_->paintDirty_ = false;
  }
}

bool Tree::patchRecord(gfx::Canvas& canvas, gfx::PaintRecord& record, gfx::PaintRecordDiff& diff,
                       gfx::DamageRegion& damage, bool& unbalancedSaves) {
  if (!root_ || recordWhole_ || rootRecordBegin_ < 0) return false;
  // Each listed node under no other listed one, and in the record; else the frame records whole.
  const auto underAnother = [](const Node* node) {
    for (const Node* n = node->parent_; n; n = n->parent_) {
      if (n->paintListed_) return true;
    }
    return false;
  };
  std::size_t begin = 0;
  // The whole list is checked before anything is spliced, so returning false here leaves the
  // record as it was.
  for (Node* node : patchList_) {
    if (underAnother(node)) continue;
    if (!node->placeInRecord(rootRecordBegin_, begin) || begin + node->recordCount_ > record.size()) return false;
  }
  const float scale = canvas.deviceScale();
  for (Node* node : patchList_) {
    // The place is asked for again because an earlier splice in this loop may have moved it. A
    // node under another listed one is skipped, as its ancestor is recorded again.
    if (underAnother(node) || !node->placeInRecord(rootRecordBegin_, begin)) continue;
    canvas.reset(scale);
    canvas.setState(node->recordedUnder_);
    patchScratch_.clear();
    canvas.setRecord(&patchScratch_, false);
    PaintContext context{canvas, services_, PaintPass::Recording, &patchScratch_};
    context.previous = &record;
    context.recordPass = ++recordPasses_;
    // A view into the record itself, valid only until the splice; the damage is therefore worked
    // out before it.
    const std::span<const gfx::PaintRecord::Op> before = record.ops().subspan(begin, node->recordCount_);
    node->recordAgain(context, begin);
    canvas.setRecord(nullptr);
    unbalancedSaves |= canvas.unbalancedSaves() != 0;
    diff.addDamage(before, patchScratch_.ops(), damage);
    const std::ptrdiff_t delta =
        static_cast<std::ptrdiff_t>(patchScratch_.size()) - static_cast<std::ptrdiff_t>(before.size());
    record.splice(begin, before.size(), patchScratch_.ops());
    // If 12 calls became 15, delta is 3 and what is recorded after this node has to move by 3.
    if (delta != 0) node->shiftRecordAfter(delta);
    node->settleAncestorsAfterPatch();
  }
  // Cleared only after the loop, since underAnother reads these flags for the nodes still to come.
  for (Node* node : patchList_) node->paintListed_ = false;
  patchList_.clear();
  return true;
}

// Descends while one child's calls cover first to last, both included; begin enters as the root's
// start and leaves as the holder's. With begin 10, a child at offset 5 with 20 calls covers 15 to
// 34: calls 18 to 30 lead into it and begin becomes 15, but a last call of 35 stays with the root.
Node* Tree::holderOf(std::size_t first, std::size_t last, std::size_t& begin) const {
  Node* holder = root_.get();
  for (bool deeper = true; deeper;) {
    deeper = false;
    for (const auto& child : holder->children_) {
      if (!child->recordValid_) continue;
      const std::size_t childBegin = begin + child->recordOffset_;
      if (childBegin <= first && last < childBegin + child->recordCount_) {
        holder = child.get();
        begin = childBegin;
        deeper = true;
        break;
      }
    }
  }
  return holder;
}

SemanticsSnapshot Tree::semantics() const {
  SemanticsCollector collector;
  collector.clip = {0, 0, windowSize_.width, windowSize_.height};
  collector.focused = focus_.focused();
  if (root_) root_->collectSemantics(collector);
  return SemanticsSnapshot{std::move(collector.nodes)};
}

Node* Tree::scrollerForKeys() {
  // A scroller under the pointer is preferred; the search of the whole tree below serves when
  // there is no pointer position or no scroller under it.
  if (auto position = pointer_.lastPosition(); position && root_) {
    scratch_.clear();
    root_->hitTest(scratch_, *position);
    for (Node* node : scratch_) {
      if (node->isScroller()) return node;
    }
  }
  // Breadth-first, so the outermost scroller (the page) is the one that answers.
  scratch_.clear();
  if (root_) scratch_.push_back(root_.get());
  for (std::size_t i = 0; i < scratch_.size(); ++i) {
    if (scratch_[i]->isScroller()) return scratch_[i];
    for (const auto& child : scratch_[i]->children()) scratch_.push_back(child.get());
  }
  return nullptr;
}

// Leaves dirty_ alone, which unscheduleBuild takes care of.
void Tree::forget(Node* node) {
  std::erase(patchList_, node);
  focus_.forget(node);
  pointer_.forget(node);
  if (accessibility_) accessibility_->forget(node);
  std::erase(scratch_, node);
}

}  // namespace engine::ui
