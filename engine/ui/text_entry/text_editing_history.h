// TextEditingHistory: the undo and redo steps of one text field, as Windows edit boxes keep
// them. It stores whole values (text and selection) before and after each step, so undoing
// puts back exactly what the user saw, selection included.
//
// Grouping: characters typed one after another make one step, and so do single-character
// deletions (Backspace, Delete) one after another. A new step starts after a pause of
// kPause, when the caret moved or anything else changed the value in between, when the kind
// of edit changes, and with each paste, cut, word deletion or deletion of a selection, which
// are steps of their own. Typing over a selection starts a new step too: undoing it brings
// the selected text back.
//
// A pure value type on loop time, so that it can be driven without a window.
#pragma once

#include <ui/text_entry/text_editing_value.h>

#include <runtime/clock.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace engine::ui {

// What kind of change an edit made, which decides how it groups with the one before.
enum class EditKind {
  Typing,       // characters typed at the caret
  Deletion,     // one character removed by Backspace or Delete
  Replacement,  // a paste, a cut, a word deletion, a selection deleted: a step of its own
};

class TextEditingHistory {
 public:
  static constexpr Duration kPause = std::chrono::seconds(1);
  // The oldest steps are dropped beyond this, so that a long session keeps bounded memory.
  static constexpr std::size_t kMaxSteps = 100;

  // An edit by the user that turned before into after. Redo is no longer possible afterwards.
  void record(const TextEditingValue& before, const TextEditingValue& after, EditKind kind, TimePoint when);

  // The value to show after undoing or redoing one step, or none when there is nothing to do.
  std::optional<TextEditingValue> undo();
  std::optional<TextEditingValue> redo();
  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }

  void clear();

 private:
  struct Step {
    TextEditingValue before;
    TextEditingValue after;
    EditKind kind;
    TimePoint last;  // when the step last grew
  };
  bool extends(const Step& step, const TextEditingValue& before, EditKind kind, TimePoint when) const;

  std::vector<Step> undo_;
  std::vector<Step> redo_;
  // After an undo or a redo, the step on top is closed: typing starts a new one.
  bool topOpen_ = false;
};

}  // namespace engine::ui
