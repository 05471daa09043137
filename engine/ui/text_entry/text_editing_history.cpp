/*
 * Keeps undo and redo as two stacks of steps, each with the value before and after. Recording
 * either extends the newest step or adds one; undo and redo move steps across and close the top
 * one to merging.
 */
#include <ui/text_entry/text_editing_history.h>

namespace engine::ui {

bool TextEditingHistory::extends(const Step& step, const TextEditingValue& before, EditKind kind,
                                 TimePoint when) const {
  if (!topOpen_ || kind == EditKind::Replacement || step.kind != kind) return false;
  // Measured from the step's latest edit, so steady typing can extend one step indefinitely.
  if (when - step.last >= kPause) return false;
  // Anything between the two edits (a caret move, a click, a change by the program) shows as
  // a value that is not the one the step left.
  if (!(step.after == before)) return false;
  return kind != EditKind::Typing || before.selection.collapsed();
}

void TextEditingHistory::record(const TextEditingValue& before, const TextEditingValue& after, EditKind kind,
                                TimePoint when) {
  // Returning before the redo stack is cleared lets a mere caret move keep redo available.
  if (before.text == after.text) return;
  redo_.clear();
  if (!undo_.empty() && extends(undo_.back(), before, kind, when)) {
    // The step's before stays, so typing "a", "b", "c" quickly is undone at once.
    undo_.back().after = after;
    undo_.back().last = when;
  } else {
    undo_.push_back({before, after, kind, when});
    if (undo_.size() > kMaxSteps) undo_.erase(undo_.begin());
  }
  topOpen_ = true;
}

std::optional<TextEditingValue> TextEditingHistory::undo() {
  if (undo_.empty()) return std::nullopt;
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
  topOpen_ = false;
  return redo_.back().before;
}

std::optional<TextEditingValue> TextEditingHistory::redo() {
  if (redo_.empty()) return std::nullopt;
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  topOpen_ = false;
  return undo_.back().after;
}

void TextEditingHistory::clear() {
  undo_.clear();
  redo_.clear();
  topOpen_ = false;
}

}  // namespace engine::ui
