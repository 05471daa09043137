#include <ui/input/interactive.h>

#include <ui/input/focusable.h>
#include <ui/input/pointer_area.h>

namespace engine::ui {

namespace {

class InteractiveState final : public State<Interactive> {
 public:
  void didUpdateComponent(const Component&) override {
    // A control disabled while pressed would otherwise stay drawn pressed.
    if (!enabled()) pressed_ = spaceHeld_ = false;
  }

  ComponentRef build(BuildPlace&) override {
    const InteractiveOptions& o = component().options;
    const bool on = enabled();
    InteractionState look{on, hovered_ && on, (pressed_ || spaceHeld_) && on, focused_, focused_ && focusVisible_};

    PointerHandlers pointer;
    pointer.onHover = [this](bool hovered) {
      if (hovered != hovered_) setState([&] { hovered_ = hovered; });
    };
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
        // A Space held while the focus leaves presses nothing, as with a Windows button.
        if (!focused) spaceHeld_ = false;
      });
    };
    focus.onKey = [this](const KeyEvent& e) { return key(e); };

    SemanticsInfo info{
        .role = o.role, .label = o.label, .enabled = on, .checked = o.checked, .description = o.description};
    if (on) info.actions.activate = [this] { activate(); };
    ComponentRef content = component().builder(look);
    ComponentRef handled = make<PointerArea>(std::move(pointer), std::move(content));
    if (o.focusable) handled = make<Focusable>(std::move(focus), std::move(handled), on);
    return make<Semantics>(std::move(info), std::move(handled));
  }

 private:
  bool enabled() const { return static_cast<bool>(component().options.onTap); }

  // As Windows buttons and check boxes do: Enter acts on its press; Space shows the control
  // pressed while it is held and acts once, on its release, whatever the keyboard repeats
  // meanwhile. Repeats of either are taken and do nothing.
  bool key(const KeyEvent& e) {
    if (e.keyCode != keys::Enter && e.keyCode != keys::Space) return false;
    if (e.control() || e.alt() || !enabled()) return false;
    if (e.keyCode == keys::Enter) {
      if (!e.down) return false;
      if (!e.repeat) activate();
      return true;
    }
    if (e.down) {
      if (!e.repeat && !spaceHeld_) setState([&] { spaceHeld_ = true; });
      return true;
    }
    // A release whose press went elsewhere (the focus came here while Space was held) is not ours.
    if (!spaceHeld_) return false;
    setState([&] { spaceHeld_ = false; });
    activate();
    return true;
  }
  void activate() {
    // Copied: the tap may rebuild the parent and hand this state a new component.
    auto tap = component().options.onTap;
    if (tap) tap();
  }

  bool hovered_ = false;
  bool pressed_ = false;
  bool focused_ = false;
  bool focusVisible_ = false;
  bool spaceHeld_ = false;
};

}  // namespace

std::unique_ptr<StateBase> Interactive::createState() const { return std::make_unique<InteractiveState>(); }

}  // namespace engine::ui
