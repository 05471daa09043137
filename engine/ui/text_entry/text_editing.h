// The editing behaviour of a single-line field, apart from any component: caret movement by
// character and by word, deletion, selection, clipboard commands, and what typing or pasting
// inserts. EditableText applies these to its controller's value.
//
// Caret stops are code points, except that a combining mark or a joined character stays with
// the character before it. Words are runs of letters and digits (any script); everything else
// separates them. Word movement follows Windows edit controls: Ctrl+Right goes to the start of
// the next word, Ctrl+Left to the start of the previous one. In an obscured field the text is
// one word, so that word movement does not reveal where its spaces are.
//
// Line breaks: a single-line field turns each line break it is given (CR, LF or CR LF) into
// one space, so that pasted text keeps its word boundaries on one line. Tabs become spaces
// too; other control characters are dropped, and bytes that are not UTF-8 become U+FFFD.
#pragma once

#include <ui/core/input_events.h>
#include <ui/text_entry/text_editing_history.h>
#include <ui/text_entry/text_editing_value.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine::ui {

struct EditingEnvironment {
  bool obscured = false;
  std::function<std::optional<std::string>()> readClipboard = {};
  std::function<void(const std::string&)> writeClipboard = {};
};

namespace editing {

std::size_t previousCaretStop(std::string_view text, std::size_t offset);
std::size_t nextCaretStop(std::string_view text, std::size_t offset);
std::size_t previousWordStart(std::string_view text, std::size_t offset, bool obscured = false);
std::size_t nextWordStart(std::string_view text, std::size_t offset, bool obscured = false);
// The word (or the run of separators) around an offset, as a double click selects it.
TextSelection wordAt(std::string_view text, std::size_t offset, bool obscured = false);

// What typed or pasted text becomes in a single-line field.
std::string singleLine(std::string_view utf8);
// One bullet per code point.
std::string obscure(std::string_view text);
std::size_t codePointCount(std::string_view text, std::size_t endOffset);
std::size_t offsetOfCodePoint(std::string_view text, std::size_t index);

// Replaces the selection with already-cleaned text and puts the caret after it.
void insert(TextEditingValue& value, std::string_view cleaned);
// Applies a key press; false when the key is not an editing key (it goes elsewhere). When the
// key may change the text, kind (if given) receives how the change groups for undo.
bool applyKey(TextEditingValue& value, const KeyEvent& key, const EditingEnvironment& environment,
              EditKind* kind = nullptr);

}  // namespace editing

}  // namespace engine::ui
