#include <ui/text_entry/editable_text.h>

#include <ui/core/ui_services.h>
#include <ui/input/focusable.h>
#include <ui/input/pointer_area.h>
#include <ui/painting/opacity.h>
#include <ui/semantics/semantics.h>
#include <ui/text_entry/editable_line.h>
#include <ui/text_entry/text_editing.h>

#include <runtime/event_loop.h>

#include <algorithm>

namespace engine::ui {

namespace {

class EditableTextState final : public State<EditableText> {
 public:
  void initState() override { listen(component().controller); }

  void didUpdateComponent(const Component& old) override {
    auto& previous = static_cast<const EditableText&>(old).controller;
    if (&previous != &component().controller) {
      previous.removeListener(listener_);
      listen(component().controller);
    }
    if (!component().options.enabled) stopBlinking();
  }

  void dispose() override {
    alive_.reset();
    component().controller.removeListener(listener_);
    stopBlinking();
  }

  ComponentRef build(BuildPlace&) override {
    // The user changed their blink time while the field blinks (every place builds again then):
    // the blink starts over at the new one.
    if (focused_ && component().options.enabled &&
        context().services().systemSettings().caretBlinkHalfPeriod != blinkHalfPeriod_) {
      restartBlink();
    }
    const EditableTextOptions& o = component().options;
    const TextEditingController& controller = component().controller;
    const std::string& text = controller.text();
    const TextSelection selection = controller.selection();

    std::string shown = o.obscured ? editing::obscure(text) : text;
    TextSelection shownSelection =
        o.obscured ? TextSelection{toShown(text, selection.base), toShown(text, selection.extent)} : selection;
    // While its menu is open the field still looks focused: the menu acts on what it shows.
    const bool looksFocused = focused_ || menuOpen_;
    ComponentRef line = make<EditableLine>(geometry_, shown, shownSelection, looksFocused, o.style, o.cursorColor,
                                           o.selectionColor, context().services().systemSettings().caretWidth);
    if (o.decoration) line = o.decoration(line, FieldStatus{looksFocused, hovered_, text.empty(), o.enabled});

    PointerHandlers pointer;
    pointer.onHover = [this](bool hovered) {
      if (hovered != hovered_) setState([&] { hovered_ = hovered; });
    };
    if (o.enabled) {
      pointer.cursor = ENGINE_CURSOR_IBEAM;
      pointer.onDown = [this](const PointerEvent& e) { pointerDown(e); };
      pointer.onMove = [this](const PointerEvent& e) { pointerDrag(e); };
      pointer.onUp = [this](const PointerEvent& e) { pointerUp(e); };
    }
    FocusHandlers focus;
    focus.onFocusChange = [this](bool focused, bool) { focusChanged(focused); };
    focus.onKey = [this](const KeyEvent& e) { return key(e); };
    focus.onText = [this](std::string_view utf8) { return typed(utf8); };

    ComponentRef field = make<PointerArea>(std::move(pointer), std::move(line));
    field = make<Focusable>(std::move(focus), std::move(field), o.enabled, o.autofocus, Key{}, &focusLink_);
    SemanticsInfo info{.role = SemanticsRole::TextField,
                       .label = o.semanticLabel,
                       .value = std::move(shown),
                       .enabled = o.enabled,
                       .description = o.semanticHint,
                       .obscured = o.obscured,
                       .identifier = o.semanticLabel.empty() ? std::string() : "field:" + o.semanticLabel,
                       .describedBy = o.describedBy,
                       .selection = shownSelection,
                       .caretAt = [this](std::size_t offset) { return geometry_.caretAt(offset); }};
    if (o.enabled) {
      info.actions.setText = [this](const std::string& text) { replaceAll(text); };
      info.actions.selectText = [this](std::size_t anchor, std::size_t caret) { selectCodePoints(anchor, caret); };
    }
    return make<Semantics>(std::move(info), std::move(field));
  }

 private:
  static std::size_t toShown(std::string_view text, std::size_t offset) {
    return editing::codePointCount(text, offset) * 3;  // a bullet is three bytes of UTF-8
  }
  std::size_t toText(std::size_t shownOffset) const {
    const std::string& text = component().controller.text();
    return component().options.obscured ? editing::offsetOfCodePoint(text, shownOffset / 3) : shownOffset;
  }

  void listen(TextEditingController& controller) {
    listener_ = controller.addListener([this] { setState(); });
  }

  // --- editing ---

  EditingEnvironment environment() {
    UiServices& services = context().services();
    return {component().options.obscured, [&services] { return services.clipboardText(); },
            [&services](const std::string& text) { services.setClipboardText(text); }};
  }

  TimePoint now() { return context().services().loop().now(); }

  // Assistive software sets the whole text at once; the caret goes after it, and the change is
  // one undo step as a paste over everything would be.
  void replaceAll(const std::string& text) {
    TextEditingValue value;
    value.text = text;
    value.selection = TextSelection{text.size(), text.size()};
    commit(std::move(value));
  }

  // Assistive software selects in code points, which the shown text and the text share.
  void selectCodePoints(std::size_t anchor, std::size_t caret) {
    TextEditingController& controller = component().controller;
    const std::string& text = controller.text();
    const std::size_t count = editing::codePointCount(text, text.size());
    controller.setSelection({editing::offsetOfCodePoint(text, std::min(anchor, count)),
                             editing::offsetOfCodePoint(text, std::min(caret, count))});
    restartBlink();
  }

  // Runs a change through the controller, then tells onChanged when the text changed.
  template <class Change>
  void commit(Change&& change) {
    TextEditingController& controller = component().controller;
    const std::string before = controller.text();
    // Copied: the listeners may lead to this state getting a new component.
    auto onChanged = component().options.onChanged;
    std::forward<Change>(change)(controller);
    restartBlink();
    if (controller.text() != before && onChanged) onChanged(controller.text());
  }
  void commit(TextEditingValue value) {
    commit([&](TextEditingController& c) { c.edit(std::move(value), EditKind::Replacement, now()); });
  }

  bool key(const KeyEvent& e) {
    if (!component().options.enabled) return false;
    if (e.down && e.keyCode == keys::Enter && !e.control() && !e.alt()) {
      auto onSubmitted = component().options.onSubmitted;
      if (!onSubmitted) return false;
      onSubmitted(component().controller.text());
      return true;
    }
    const bool menuKey = e.keyCode == keys::ContextMenu || (e.keyCode == keys::F10 && e.shift() && !e.control());
    if (menuKey && !e.alt() && component().options.onContextMenu) {
      if (e.down) openMenu(caretFoot(), true);
      return true;
    }
    bool handled = false;
    commit([&](TextEditingController& c) { handled = c.applyKey(e, environment(), now()); });
    return handled;
  }

  bool typed(std::string_view utf8) {
    if (!component().options.enabled) return false;
    bool handled = false;  // not for control characters that came with a key press
    commit([&](TextEditingController& c) { handled = c.type(utf8, now()); });
    return handled;
  }

  // --- the context menu ---

  Point caretFoot() const {
    const TextEditingController& controller = component().controller;
    const std::size_t extent = controller.selection().extent;
    return geometry_.caretBottomAt(component().options.obscured ? toShown(controller.text(), extent) : extent);
  }

  void openMenu(Point position, bool byKeyboard) {
    auto onContextMenu = component().options.onContextMenu;
    if (!onContextMenu || menuOpen_) return;
    std::weak_ptr<EditableTextState*> self = alive_;
    ContextMenuRequest request;
    request.position = position;
    request.byKeyboard = byKeyboard;
    request.canRun = [self](EditCommand command) {
      auto state = self.lock();
      return state && (*state)->component().controller.canRun(command, (*state)->environment());
    };
    request.run = [self](EditCommand command) {
      if (auto state = self.lock()) (*state)->runCommand(command);
    };
    request.closed = [self] {
      if (auto state = self.lock()) (*state)->menuClosed();
    };
    setState([&] { menuOpen_ = true; });
    onContextMenu(std::move(request));
  }

  void runCommand(EditCommand command) {
    commit([&](TextEditingController& c) { c.run(command, environment(), now()); });
  }

  void menuClosed() {
    if (!menuOpen_) return;
    setState([&] { menuOpen_ = false; });
    focusLink_.requestFocus();
  }

  void pointerDown(const PointerEvent& e) {
    selecting_ = e.button == 1;
    if (e.button == 2) {
      // As in Windows: a right click inside the selection keeps it, elsewhere it places the
      // caret, and the menu then acts there.
      const std::size_t offset = toText(geometry_.shownOffsetAt(e.position));
      const TextSelection selection = component().controller.selection();
      if (offset < selection.start() || offset > selection.end() || selection.collapsed()) {
        commit({component().controller.text(), TextSelection::caret(offset)});
      }
      return;
    }
    if (e.button != 1) return;
    const std::string& text = component().controller.text();
    const std::size_t offset = toText(geometry_.shownOffsetAt(e.position));
    TextSelection selection = component().controller.selection();
    if (e.clickCount >= 3) {
      selection = {0, text.size()};
    } else if (e.clickCount == 2) {
      selection = editing::wordAt(text, offset, component().options.obscured);
    } else if (e.shift()) {
      selection.extent = offset;
    } else {
      selection = TextSelection::caret(offset);
    }
    commit({text, selection});
  }

  void pointerUp(const PointerEvent& e) {
    if (e.button == 2 && component().options.onContextMenu) openMenu(e.position, false);
  }

  void pointerDrag(const PointerEvent& e) {
    if (!selecting_) return;
    TextSelection selection = component().controller.selection();
    selection.extent = toText(geometry_.shownOffsetAt(e.position));
    commit({component().controller.text(), selection});
  }

  // --- focus and the caret ---

  void focusChanged(bool focused) {
    setState([&] { focused_ = focused; });
    if (focused) {
      restartBlink();
    } else {
      stopBlinking();
      // The next field to take the focus tells where its caret is when it paints.
      context().services().setTextInputCaret(std::nullopt);
    }
  }

  void restartBlink() {
    stopBlinking();
    if (!focused_) return;
    showCaret(true);
    scheduleBlink(context().services().loop().now());
  }

  // Each blink is due one half period after the last one was due, not after it ran: the blinks
  // keep one rhythm, which a repeating system timer serves without being set again each time.
  void scheduleBlink(TimePoint lastDue) {
    // The user's blink time; a caret set not to blink stays shown.
    const auto halfPeriod = context().services().systemSettings().caretBlinkHalfPeriod;
    blinkHalfPeriod_ = halfPeriod;
    if (halfPeriod.count() <= 0) return;
    EventLoop& loop = context().services().loop();
    TimePoint due = lastDue + halfPeriod;
    // A blink held up past the next one's time (a busy loop) starts the rhythm again from now,
    // rather than catch up with blinks in a row.
    if (due <= loop.now()) due = loop.now() + halfPeriod;
    blinkTimer_ = loop.addTimer(due, [this, due] {
      blinkTimer_.reset();
      showCaret(!geometry_.caretShown);
      scheduleBlink(due);
    });
  }

  void stopBlinking() {
    if (blinkTimer_) context().services().loop().cancelTimer(*blinkTimer_);
    blinkTimer_.reset();
    // Shown for when the field is focused again; what stops the blink rebuilds the field.
    geometry_.caretShown = true;
  }

  // A blink changes the line's paint alone: no rebuild, no layout.
  void showCaret(bool shown) {
    if (geometry_.caretShown == shown) return;
    geometry_.caretShown = shown;
    if (geometry_.node) geometry_.node->markNeedsPaint();
    context().services().requestFrame();
  }

  std::shared_ptr<EditableTextState*> alive_ = std::make_shared<EditableTextState*>(this);
  FocusLink focusLink_;
  bool menuOpen_ = false;
  bool selecting_ = false;  // a press of the primary button is under way
  LineGeometry geometry_;
  ChangeNotifier::ListenerId listener_ = 0;
  std::optional<TimerQueue::Id> blinkTimer_;
  std::chrono::milliseconds blinkHalfPeriod_{0};  // what the running blink was scheduled with
  bool focused_ = false;
  bool hovered_ = false;
};

}  // namespace

std::unique_ptr<StateBase> EditableText::createState() const { return std::make_unique<EditableTextState>(); }

}  // namespace engine::ui
