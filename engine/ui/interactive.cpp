/*
 * Turns pointer, keyboard and semantics input into one tap action and an InteractionState that the
 * component's builder draws from. Event handlers change the four flags through setState, which
 * leads to a new build with the new look. Clicks, Enter or Space and the semantics action all end
 * in activate().
 */
#include "interactive.h"

#include "focusable.h"
#include "pointer_area.h"

namespace engine::ui {

namespace {

class InteractiveState final : public State<Interactive> {
 public:
  void didUpdateComponent(const Component&) override {
    // A control disabled while pressed would otherwise stay drawn pressed.
    if (!enabled()) pressed_ = false;
  }

  ComponentRef build(BuildPlace&) override {
    const InteractiveOptions& o = component().options;
    const bool on = enabled();
    // The hover flag is kept while disabled and only masked here, so a control enabled again under
    // the pointer shows its hover at once.
    InteractionState look{on, hovered_ && on, pressed_ && on, focused_, focused_ && focusVisible_};

    PointerHandlers pointer;
    pointer.onHover = [this](bool hovered) {
      // Repeated reports of the same hover state cause no rebuild.
      if (hovered != hovered_) setState([&] { hovered_ = hovered; });
    };
    // A disabled control gets no press handlers or hand cursor, but onHover above stays so that
    // hovered_ remains current.
    if (on) {
      pointer.onTap = [this] { activate(); };
      pointer.onDown = [this](const PointerEvent& e) {
        if (e.button == 1) setState([&] { pressed_ = true; });
      };
      pointer.onUp = [this](const PointerEvent&) { setState([&] { pressed_ = false; }); };
      pointer.cursor = ENGINE_CURSOR_HAND;
    }
    FocusHandlers focus;
    focus.onFocusChange = [this](bool focused, bool byKeyboard) {
      setState([&] {
        focused_ = focused;
        focusVisible_ = focused && byKeyboard;
      });
    };
    focus.onKey = [this](const KeyEvent& e) {
      if (!e.down || (e.keyCode != keys::Enter && e.keyCode != keys::Space)) return false;
      if (e.control() || e.alt()) return false;
      // Needed although Focusable knows about enabled: a control disabled while focused keeps the
      // focus and still receives keys. Returning false lets the key go on to the ancestors.
      if (!enabled()) return false;
      activate();
      return true;
    };

    SemanticsInfo info{
        .role = o.role, .label = o.label, .enabled = on, .checked = o.checked, .description = o.description};
    if (on) info.actions.activate = [this] { activate(); };
    ComponentRef content = component().builder(look);
    ComponentRef handled = make<PointerArea>(std::move(pointer), std::move(content));
    // The pointer area sits inside the Focusable and Semantics goes outermost; with focusable off,
    // taps and semantics still work but onKey is not connected.
    if (o.focusable) handled = make<Focusable>(std::move(focus), std::move(handled), on);
    return make<Semantics>(std::move(info), std::move(handled));
  }

 private:
  // Having an onTap handler is what makes a control enabled; there is no separate flag.
  bool enabled() const { return static_cast<bool>(component().options.onTap); }
  void activate() {
    // Copied: the tap may rebuild the parent and hand this state a new component.
    auto tap = component().options.onTap;
    if (tap) tap();
  }

  bool hovered_ = false;
  bool pressed_ = false;
  bool focused_ = false;
  bool focusVisible_ = false;
};

}  // namespace

std::unique_ptr<StateBase> Interactive::createState() const { return std::make_unique<InteractiveState>(); }

}  // namespace engine::ui
