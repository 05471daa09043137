#include <ui/scrolling/scroll_view.h>

#include <ui/core/focus_manager.h>
#include <ui/core/node.h>
#include <ui/core/tree.h>
#include <ui/core/ui_services.h>
#include <ui/painting/forced_colors.h>
#include <ui/semantics/semantics.h>

#include <graphics/canvas.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace engine::ui {

namespace {

class ScrollViewNode final : public SingleChildNode<ScrollView>, public SemanticsScrollTarget {
 public:
  bool isScroller() const override { return true; }
  bool handlesPointer() const override { return true; }

  Size performLayout(const Constraints& c) override {
    attach();
    anchorFocusMovedSinceLastLayout();
    Size content;
    if (Node* only = child()) {
      const float width = c.boundedWidth() ? c.maxWidth : 0;
      content = only->layout({width, c.maxWidth, 0, kInfinity});
    }
    const Size size =
        c.constrain({c.boundedWidth() ? c.maxWidth : content.width, c.boundedHeight() ? c.maxHeight : content.height});
    ScrollController& ctl = controller();
    const float before = ctl.offset();
    ctl.setExtents(size.height, content.height);
    keepAnchorInPlace(ctl, before, size.height);
    if (Node* only = child()) only->setOffset({0, -ctl.offset()});
    viewport_ = size;
    return size;
  }

  void paint(PaintContext& context) override {
    gfx::Canvas& canvas = context.canvas;
    canvas.save();
    canvas.clipRect(globalRect());
    paintChildren(context);
    canvas.restore();
    if (auto thumb = thumbRect()) {
      const Rect r = thumb->translated(globalOrigin().x, globalOrigin().y);
      const SystemColors* forcedColors = forced::colorsOf(context.services);
      const Color thumbColor = forcedColors ? (dragging_ ? forcedColors->highlight : forcedColors->windowText)
                                            : Color(dragging_ ? 0x99000000 : 0x55000000);
      canvas.fillRoundedRect(r, ScrollbarMetrics::kThumbWidth / 2, thumbColor);
    }
  }

  bool hitTest(std::vector<Node*>& path, Point position) override {
    if (!globalRect().contains(position)) return false;
    // The scrollbar lies over the content; what is under it is not reachable there.
    if (inTrack(position - globalOrigin())) {
      path.push_back(this);
      return true;
    }
    return Node::hitTest(path, position);
  }

  void handlePointer(const PointerEvent& event) override {
    ScrollController& ctl = controller();
    switch (event.phase) {
      case PointerPhase::Down: {
        if (event.button != 1 || !inTrack(event.local)) return;
        auto thumb = thumbRect();
        if (!thumb) return;
        if (event.local.y < thumb->y) {
          ctl.scrollBy(-pageStep());
        } else if (event.local.y >= thumb->bottom()) {
          ctl.scrollBy(pageStep());
        } else {
          dragging_ = true;
          dragStartY_ = event.local.y;
          dragStartOffset_ = ctl.offset();
          markNeedsPaint();  // the thumb shows it is held
          services().requestFrame();
        }
        break;
      }
      case PointerPhase::Move:
        if (dragging_) {
          auto thumb = thumbRect();
          const float travel = thumb ? viewport_.height - thumb->height : 0;
          if (travel > 0) ctl.jumpTo(dragStartOffset_ + (event.local.y - dragStartY_) * ctl.maxOffset() / travel);
        }
        break;
      case PointerPhase::Up:
        if (dragging_) {
          dragging_ = false;
          markNeedsPaint();
          services().requestFrame();
        }
        break;
      default:
        break;
    }
  }

  bool panBy(float distance) override {
    ScrollController& ctl = controller();
    const float before = ctl.offset();
    ctl.jumpTo(before + distance);
    return ctl.offset() != before;
  }

  bool handleWheel(const PointerEvent& event) override {
    ScrollController& ctl = controller();
    const float before = ctl.offset();
    ctl.scrollBy(event.wheelLines * ScrollbarMetrics::kLinePixels);
    return ctl.offset() != before;  // at its end, an outer scroller may still move
  }

  bool handleKey(const KeyEvent& event) override {
    if (!event.down || event.alt()) return false;
    ScrollController& ctl = controller();
    // Ctrl+Home and Ctrl+End reach a scroller only from outside a text field, which keeps them
    // for its caret; they go to the ends as Home and End do.
    if (event.control() && event.keyCode != keys::Home && event.keyCode != keys::End) return false;
    switch (event.keyCode) {
      case keys::PageUp:
        scrollByStep(ScrollStep::PageBack);
        return true;
      case keys::PageDown:
        scrollByStep(ScrollStep::PageForward);
        return true;
      case keys::Home:
        ctl.jumpTo(0);
        return true;
      case keys::End:
        ctl.jumpTo(ctl.maxOffset());
        return true;
      case keys::Up:
        scrollByStep(ScrollStep::LineBack);
        return true;
      case keys::Down:
        scrollByStep(ScrollStep::LineForward);
        return true;
      default:
        return false;
    }
  }

  void revealRect(const Rect& target) override {
    ScrollController& ctl = controller();
    const Rect view = globalRect();
    constexpr float kMargin = 8;
    if (target.y < view.y) {
      ctl.scrollBy(target.y - view.y - kMargin);
    } else if (target.bottom() > view.bottom()) {
      // A target taller than the view shows its top.
      ctl.scrollBy(std::min(target.bottom() - view.bottom() + kMargin, target.y - view.y));
    }
  }

  void scrollToOffset(float offset) override { controller().jumpTo(offset); }
  void scrollByStep(ScrollStep step) override {
    switch (step) {
      case ScrollStep::PageBack:
        return controller().scrollBy(-pageStep());
      case ScrollStep::LineBack:
        return controller().scrollBy(-ScrollbarMetrics::kLinePixels);
      case ScrollStep::LineForward:
        return controller().scrollBy(ScrollbarMetrics::kLinePixels);
      case ScrollStep::PageForward:
        return controller().scrollBy(pageStep());
    }
  }

  void collectSemantics(SemanticsCollector& collector) override {
    SemanticsNode node;
    node.role = SemanticsRole::ScrollView;
    ScrollController& ctl = controller();
    node.value = std::to_string(static_cast<int>(ctl.offset()));
    node.rect = globalRect();
    node.visibleRect = node.rect.intersected(collector.clip);
    node.scroll = SemanticsScroll{ctl.offset(), ctl.maxOffset(), viewport_.height};
    const int index = static_cast<int>(collector.add(*this, std::move(node)));
    const Rect outer = collector.clip;
    const int outerParent = std::exchange(collector.parent, index);
    collector.clip = outer.intersected(globalRect());
    Node::collectSemantics(collector);
    collector.clip = outer;
    collector.parent = outerParent;
  }

 protected:
  void didUpdate(const Component& old) override {
    if (static_cast<const ScrollView&>(old).controller != config().controller) detach();
  }
  void willUnmount() override { detach(); }

 private:
  ScrollController& controller() { return config().controller ? *config().controller : own_; }

  // A position change from anywhere (wheel, thumb, the owner's jumpTo) moves the content, which
  // layout places: a new layout and a new frame.
  void attach() {
    if (attachedTo_) return;
    attachedTo_ = &controller();
    listener_ = attachedTo_->addListener([this] {
      markNeedsLayout();
      services().requestFrame();
    });
  }
  void detach() {
    if (attachedTo_) attachedTo_->removeListener(listener_);
    attachedTo_ = nullptr;
  }

  // Scroll anchoring: when what lies above the focused control grows or shrinks, the view moves
  // with it, so the control stays where the user saw it; and when it grew, the new content just
  // above the control is brought into view with it as far as the view holds both.
  void keepAnchorInPlace(ScrollController& ctl, float offsetBefore, float viewport) {
    Node* focused = tree().focus().focused();
    Node* content = child();
    const std::optional<float> top = focused && content ? contentTop(focused) : std::nullopt;
    const bool wasSeen =
        anchor_ == focused && anchorTop_ - offsetBefore + anchorHeight_ > 0 && anchorTop_ - offsetBefore < viewport;
    if (top && wasSeen && *top != anchorTop_) {
      const float moved = *top - anchorTop_;
      float offset = offsetBefore + moved;
      if (moved > 0 && moved + focused->size().height <= viewport) offset = std::min(offset, *top - moved);
      ctl.jumpTo(offset);
    }
    anchor_ = top ? focused : nullptr;
    anchorTop_ = top.value_or(0);
    anchorHeight_ = top ? focused->size().height : 0;
  }

  // Focus moves without a layout (a control's look changes with it, not its size): the control
  // focused since stands, before this layout, where the last one put it.
  void anchorFocusMovedSinceLastLayout() {
    Node* focused = tree().focus().focused();
    if (focused == anchor_) return;
    const std::optional<float> top = focused && child() ? contentTop(focused) : std::nullopt;
    anchor_ = top ? focused : nullptr;
    anchorTop_ = top.value_or(0);
    anchorHeight_ = top ? focused->size().height : 0;
  }

  // Where a node stands in the content, from the offsets of the layout just made; none when it
  // is not in this view's content.
  std::optional<float> contentTop(const Node* node) const {
    float y = 0;
    for (const Node* n = node; n; n = n->parent()) {
      if (n == child()) return y;
      if (n->isScroller()) return std::nullopt;  // an inner view anchors it
      y += n->offset().y;
    }
    return std::nullopt;
  }

  float pageStep() const { return std::max(ScrollbarMetrics::kLinePixels, viewport_.height * 0.9f); }

  // In this node's coordinates; none when everything fits.
  std::optional<Rect> thumbRect() {
    ScrollController& ctl = controller();
    if (ctl.maxOffset() <= 0 || viewport_.height <= 0) return std::nullopt;
    const float length =
        std::max(ScrollbarMetrics::kMinThumbLength, viewport_.height * viewport_.height / ctl.contentExtent());
    const float travel = std::max(0.f, viewport_.height - length);
    const float y = travel * ctl.offset() / ctl.maxOffset();
    const float x = viewport_.width - (ScrollbarMetrics::kTrackWidth + ScrollbarMetrics::kThumbWidth) / 2;
    return Rect{x, y, ScrollbarMetrics::kThumbWidth, std::min(length, viewport_.height)};
  }
  bool inTrack(Point local) {
    return controller().maxOffset() > 0 && local.x >= viewport_.width - ScrollbarMetrics::kTrackWidth;
  }

  ScrollController own_;
  // The focused node at the last layout and where it stood in the content; only compared with
  // the focused node of the next layout, never followed.
  const Node* anchor_ = nullptr;
  float anchorTop_ = 0;
  float anchorHeight_ = 0;
  ScrollController* attachedTo_ = nullptr;
  ChangeNotifier::ListenerId listener_ = 0;
  Size viewport_;
  bool dragging_ = false;
  float dragStartY_ = 0;
  float dragStartOffset_ = 0;
};

}  // namespace

std::unique_ptr<Node> ScrollView::createNode() const { return std::make_unique<ScrollViewNode>(); }

}  // namespace engine::ui
