#include <ui/input/pointer_area.h>

#include <ui/core/node.h>

namespace engine::ui {

namespace {

class PointerAreaNode final : public SingleChildNode<PointerArea> {
 public:
  // It takes input or describes its child: its layout is its child's.
  bool layoutChangedFrom(const Component*) const override { return false; }
  bool handlesPointer() const override { return true; }

  void handlePointer(const PointerEvent& event) override {
    // The handler may lead to this component being replaced; keep it alive while it runs.
    ComponentRef self = componentRef();
    const PointerHandlers& h = config().handlers;
    switch (event.phase) {
      case PointerPhase::Down:
        if (h.onDown) h.onDown(event);
        break;
      case PointerPhase::Move:
        if (h.onMove) h.onMove(event);
        break;
      case PointerPhase::Up:
        if (h.onUp) h.onUp(event);
        break;
      default:
        break;
    }
  }

  bool claimTap(const PointerEvent&) override {
    ComponentRef self = componentRef();
    if (!config().handlers.onTap) return false;
    config().handlers.onTap();
    return true;
  }

  void hoverChanged(bool hovered) override {
    ComponentRef self = componentRef();
    if (config().handlers.onHover) config().handlers.onHover(hovered);
  }

  bool wantsCursor(EngineCursor& cursor) const override {
    if (!config().handlers.cursor) return false;
    cursor = *config().handlers.cursor;
    return true;
  }
};

}  // namespace

std::unique_ptr<Node> PointerArea::createNode() const { return std::make_unique<PointerAreaNode>(); }

}  // namespace engine::ui
