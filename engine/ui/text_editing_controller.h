// TextEditingController: the text and selection of an editable field, owned by a state object
// so that what the user typed survives rebuilds, and readable by the actions that use it.
// Listeners hear of every change, whether the user or the program made it.
#pragma once

#include "change_notifier.h"
#include "text_editing_value.h"

#include <string>
#include <string_view>

namespace engine::ui {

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

 private:
  TextEditingValue value_;
};

}  // namespace engine::ui
