// TextEditingController: the text and selection of an editable field, owned by a state object
// so that what the user typed survives rebuilds, and readable by the actions that use it.
// Listeners hear of every change, whether the user or the program made it.
//
// It also holds the field's undo history and the user's side of editing (keys, typed text,
// the commands of the field's context menu), so that all of editing runs without a window.
// A change by the program (setText, setValue with another text) is not an undo step: it
// clears the history, since the steps before it no longer apply to the text.
#pragma once

#include <ui/core/change_notifier.h>
#include <ui/core/input_events.h>
#include <ui/text_entry/text_editing.h>
#include <ui/text_entry/text_editing_history.h>
#include <ui/text_entry/text_editing_value.h>

#include <runtime/clock.h>

#include <string>
#include <string_view>

namespace engine::ui {

// The commands of a text field's context menu, in the menu's order.
enum class EditCommand { Undo, Cut, Copy, Paste, Delete, SelectAll };

class TextEditingController final : public ChangeNotifier {
 public:
  TextEditingController() = default;
  explicit TextEditingController(std::string text) {
    value_.selection = TextSelection::caret(text.size());
    value_.text = std::move(text);
  }

  const std::string& text() const { return value_.text; }
  const TextSelection& selection() const { return value_.selection; }
  const TextEditingValue& value() const { return value_; }

  // Replaces the text and puts the caret at its end.
  void setText(std::string text);
  // Offsets beyond the text are clamped and offsets inside a code point move to its start.
  void setSelection(TextSelection selection);
  void setValue(TextEditingValue value);
  void clear() { setText({}); }

  // --- the user's editing ---

  // A key press in the field: the keys of text_editing.h, and Ctrl+Z to undo, Ctrl+Y and
  // Ctrl+Shift+Z to redo. False when the key is not an editing key.
  bool applyKey(const KeyEvent& key, const EditingEnvironment& environment, TimePoint when);
  // Text typed at the caret (already reduced to one line); false when nothing is left of it.
  bool type(std::string_view utf8, TimePoint when);
  // A change the user made otherwise (a click, a drag): an undo step only if the text changed.
  void edit(TextEditingValue value, EditKind kind, TimePoint when);
  bool undo();
  bool redo();
  bool canUndo() const { return history_.canUndo(); }
  bool canRedo() const { return history_.canRedo(); }

  // Whether a context-menu command can act now, and running it.
  bool canRun(EditCommand command, const EditingEnvironment& environment) const;
  void run(EditCommand command, const EditingEnvironment& environment, TimePoint when);

 private:
  // Sets the value without touching the history; true when it changed.
  bool assign(TextEditingValue value);

  TextEditingValue value_;
  TextEditingHistory history_;
};

}  // namespace engine::ui
