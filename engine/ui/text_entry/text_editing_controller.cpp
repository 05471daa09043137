/*
 * Holds a field's value and undo history and sends every later change of the value through assign,
 * which corrects offsets and notifies listeners. User edits go through edit, which also records a
 * step; program changes go through setValue, which clears the history when the text differs. Undo
 * and redo assign directly, so they are not recorded as new edits. Most menu commands are replayed
 * as key presses, sharing one path with the keyboard.
 */
#include <ui/text_entry/text_editing_controller.h>

namespace engine::ui {

namespace {

// In "aé", offset 2 falls on a continuation byte and becomes 1; offset 9 becomes 3.
std::size_t validOffset(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  // Continuation bytes are 10xxxxxx; a caret never stands between them and their lead.
  while (offset > 0 && offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) --offset;
  return offset;
}

KeyEvent commandKey(int code, std::uint32_t modifiers = ENGINE_MOD_CONTROL) { return {code, true, modifiers}; }

}  // namespace

void TextEditingController::setText(std::string text) {
  // Read before the text is moved away.
  const std::size_t end = text.size();
  setValue({std::move(text), TextSelection::caret(end)});
}

void TextEditingController::setSelection(TextSelection selection) { setValue({value_.text, selection}); }

void TextEditingController::setValue(TextEditingValue value) {
  // Compared before assign overwrites the old text. A change of selection alone keeps the history.
  const bool textChanged = value.text != value_.text;
  if (assign(std::move(value)) && textChanged) history_.clear();
}

bool TextEditingController::assign(TextEditingValue value) {
  // Corrected before the comparison, so an out-of-range selection that ends up equal to the
  // current one notifies nobody.
  value.selection.base = validOffset(value.text, value.selection.base);
  value.selection.extent = validOffset(value.text, value.selection.extent);
  if (value == value_) return false;
  value_ = std::move(value);
  notifyListeners();
  return true;
}

void TextEditingController::edit(TextEditingValue value, EditKind kind, TimePoint when) {
  TextEditingValue before = value_;
  // Records value_ rather than the argument, which has been moved from and did not have its
  // offsets corrected.
  if (assign(std::move(value))) history_.record(before, value_, kind, when);
}

bool TextEditingController::undo() {
  std::optional<TextEditingValue> value = history_.undo();
  if (value) assign(std::move(*value));
  return value.has_value();
}

bool TextEditingController::redo() {
  std::optional<TextEditingValue> value = history_.redo();
  if (value) assign(std::move(*value));
  return value.has_value();
}

bool TextEditingController::applyKey(const KeyEvent& key, const EditingEnvironment& environment, TimePoint when) {
  // Undo and redo keys are taken even when there is no step left, so they do not go elsewhere.
  if (key.down && key.control() && !key.alt()) {
    if (key.keyCode == keys::Z && !key.shift()) {
      undo();
      return true;
    }
    if ((key.keyCode == keys::Z && key.shift()) || (key.keyCode == keys::Y && !key.shift())) {
      redo();
      return true;
    }
  }
  // Works on a copy: a refused key leaves the value alone, and a handled one notifies at most
  // once.
  TextEditingValue value = value_;
  EditKind kind = EditKind::Replacement;
  if (!editing::applyKey(value, key, environment, &kind)) return false;
  edit(std::move(value), kind, when);
  return true;
}

bool TextEditingController::type(std::string_view utf8, TimePoint when) {
  const std::string cleaned = editing::singleLine(utf8);
  // Input of control characters alone cleans to nothing; inserting that would delete the
  // selection.
  if (cleaned.empty()) return false;
  TextEditingValue value = value_;
  editing::insert(value, cleaned);
  edit(std::move(value), EditKind::Typing, when);
  return true;
}

bool TextEditingController::canRun(EditCommand command, const EditingEnvironment& environment) const {
  const bool selected = !value_.selection.collapsed();
  switch (command) {
    case EditCommand::Undo:
      return canUndo();
    case EditCommand::Cut:
    case EditCommand::Copy:
      return selected && !environment.obscured;
    case EditCommand::Paste: {
      if (!environment.readClipboard) return false;
      const std::optional<std::string> clip = environment.readClipboard();
      // Judges the cleaned text, so a clipboard holding only dropped characters offers no paste.
      return clip && !editing::singleLine(*clip).empty();
    }
    case EditCommand::Delete:
      return selected;
    case EditCommand::SelectAll:
      // False when everything is already selected, and for an empty text.
      return value_.selection.start() > 0 || value_.selection.end() < value_.text.size();
  }
  return false;
}

void TextEditingController::run(EditCommand command, const EditingEnvironment& environment, TimePoint when) {
  // Checked again because the selection or clipboard may have changed since the menu asked.
  if (!canRun(command, environment)) return;
  switch (command) {
    case EditCommand::Undo:
      undo();
      return;
    case EditCommand::Cut:
      applyKey(commandKey(keys::X), environment, when);
      return;
    case EditCommand::Copy:
      applyKey(commandKey(keys::C), environment, when);
      return;
    case EditCommand::Paste:
      applyKey(commandKey(keys::V), environment, when);
      return;
    case EditCommand::Delete:
      // No modifier, because Shift+Delete would cut to the clipboard.
      applyKey(commandKey(keys::Delete, 0), environment, when);
      return;
    case EditCommand::SelectAll:
      applyKey(commandKey(keys::A), environment, when);
      return;
  }
}

}  // namespace engine::ui
