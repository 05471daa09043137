/*
 * Holds a field's text and selection together. Both setText and setSelection pass through
 * setValue, which corrects the offsets, stores the value and then notifies listeners, but only if
 * something changed.
 */
#include "text_editing_controller.h"

namespace engine::ui {

namespace {

std::size_t validOffset(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  // Continuation bytes are 10xxxxxx; a caret never stands between them and their lead.
  while (offset > 0 && offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) --offset;
  return offset;
}

}  // namespace

void TextEditingController::setText(std::string text) {
  // Read before the move below empties the string's claim to its contents.
  const std::size_t end = text.size();
  setValue({std::move(text), TextSelection::caret(end)});
}

void TextEditingController::setSelection(TextSelection selection) { setValue({value_.text, selection}); }

void TextEditingController::setValue(TextEditingValue value) {
  value.selection.base = validOffset(value.text, value.selection.base);
  value.selection.extent = validOffset(value.text, value.selection.extent);
  // Compared after correction, so an offset that lands on the current caret notifies nobody.
  if (value == value_) return;
  value_ = std::move(value);
  notifyListeners();
}

}  // namespace engine::ui
