// EditableText: the editing core of a single-line text field, which a styled field (outline,
// floating label, hint, prefix icon) wraps through its decoration builder.
//
// The text and selection live in a TextEditingController that the caller owns (a screen's
// state), so they survive rebuilds; focus, caret blink and horizontal scroll live in this
// component's own state. Behaviour: a click places the caret, Shift+click and dragging
// select, a double click selects a word and a triple click everything; the keys are those of
// text_editing.h; typed text arrives as UTF-8 and replaces the selection. Text wider than the
// field scrolls sideways to keep the caret in view, and shows its start when not focused. The
// caret blinks on a loop timer only while the field has focus, at the user's blink time (or not
// at all when they asked for none): one frame per blink, nothing in between.
//
// An obscured field shows one bullet per code point and never puts its text on the clipboard.
//
// Ctrl+Z undoes and Ctrl+Y (or Ctrl+Shift+Z) redoes (text_editing_history.h). A right click,
// Shift+F10 or the menu key asks for the field's context menu through onContextMenu: the
// field only says where and what its commands can do; showing the menu is the toolkit's. While
// the menu is open the field keeps its selection on screen, and takes the focus back when the
// menu closes.
#pragma once

#include <ui/core/input_events.h>
#include <ui/core/stateful_component.h>
#include <ui/painting/ui_text_style.h>
#include <ui/text_entry/text_editing_controller.h>

#include <chrono>
#include <functional>
#include <string>

namespace engine::ui {

// What a decoration needs to know to draw the field around the text.
struct FieldStatus {
  bool focused = false;
  bool hovered = false;
  bool empty = true;
  bool enabled = true;
};

// What a field hands to whoever shows its context menu. The functions stay safe to call after
// the field has gone; they then do nothing.
struct ContextMenuRequest {
  Point position;  // in the window: the pointer, or the caret's foot when opened by keyboard
  bool byKeyboard = false;
  std::function<bool(EditCommand)> canRun;
  std::function<void(EditCommand)> run;
  std::function<void()> closed;  // once, when the menu goes, whichever way
};

struct EditableTextOptions {
  TextStyle style = {};
  Color cursorColor{0xFF000000};
  Color selectionColor{0x663D7EFF};
  bool obscured = false;
  bool enabled = true;
  bool autofocus = false;
  std::string semanticLabel = {};
  std::string semanticHint = {};  // read after the label
  std::string describedBy = {};   // the semantics identifier of a text that explains the field
  std::function<void(const std::string&)> onChanged = {};
  std::function<void(const std::string&)> onSubmitted = {};
  // Without it the field has no context menu.
  std::function<void(ContextMenuRequest)> onContextMenu = {};
  // Wraps the text line (already clipped to its box) in the field's look. Clicks anywhere in
  // the result focus the field.
  std::function<ComponentRef(ComponentRef line, const FieldStatus&)> decoration = {};
};

class EditableText final : public StatefulComponent {
 public:
  // The controller is not owned; it must outlive this component's place in the tree.
  EditableText(TextEditingController& controller, EditableTextOptions options, Key key = {})
      : StatefulComponent(std::move(key)), controller(controller), options(std::move(options)) {}
  std::unique_ptr<StateBase> createState() const override;

  TextEditingController& controller;
  const EditableTextOptions options;

  // Without the user's own settings (system_settings.h).
  static constexpr auto kBlinkHalfPeriod = std::chrono::milliseconds(500);
};

inline ComponentRef editableText(TextEditingController& controller, EditableTextOptions options = {}) {
  return make<EditableText>(controller, std::move(options));
}

}  // namespace engine::ui
