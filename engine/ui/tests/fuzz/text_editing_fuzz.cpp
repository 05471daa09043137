// Text editing: random sequences of keys, typing, pastes, selections and double clicks on a
// field, plain or obscured, driven the way EditableText drives its controller, and checked
// after every step against what the step may do:
// - the text is always well-formed UTF-8, and the selection lies within it, on code point
//   boundaries;
// - typing and pasting replace the selection with the cleaned text and put the caret after it;
//   deleting removes one range at the caret; moving and copying leave the text alone;
// - an obscured field never puts anything on the clipboard, and cutting from it does nothing;
// - undo then redo gives back the text that was undone, and undoing again the same value;
// - a context-menu command that says it cannot act changes nothing.
// Everything goes through the controller, as the field's keys, typing and menu do, on a loop
// time that moves by fuzzed steps so that typing runs group and break as they would.
#include <base/testing/fuzz_check.h>
#include <base/utf8.h>
#include <ui/core/input_events.h>
#include <ui/text_entry/text_editing.h>
#include <ui/text_entry/text_editing_controller.h>

#include <abi/engine_app_abi.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using namespace engine::ui;

bool onBoundary(const std::string& text, std::size_t offset) {
  return offset <= text.size() && (offset == text.size() || (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80);
}

void checkWellFormed(const TextEditingValue& value) {
  FUZZ_CHECK(!engine::base::findInvalidUtf8(value.text));
  FUZZ_CHECK(onBoundary(value.text, value.selection.base));
  FUZZ_CHECK(onBoundary(value.text, value.selection.extent));
}

// The field as EditableText holds it: a controller, whether it is obscured, the clipboard the
// embedder would give it, and the loop's time.
struct Field {
  TextEditingController controller;
  bool obscured = false;
  std::optional<std::string> clipboard;
  engine::TimePoint now;

  EditingEnvironment environment() {
    return {obscured, [this] { return clipboard; }, [this](const std::string& text) { clipboard = text; }};
  }
};

bool undo(Field& field) { return field.controller.undo(); }
bool redo(Field& field) { return field.controller.redo(); }

bool isUndoOrRedo(const KeyEvent& key) {
  return key.down && key.control() && !key.alt() &&
         (key.keyCode == keys::Z || (key.keyCode == keys::Y && !key.shift()));
}

std::string cleanedText(FuzzedDataProvider& input) {
  std::string text = input.ConsumeRandomLengthString(24);
  return text;
}

int keyCode(FuzzedDataProvider& input) {
  static constexpr int kKeys[] = {
      keys::Left,        keys::Right, keys::Home,   keys::End, keys::Backspace, keys::Delete,
      0x2D /* Insert */, keys::A,     keys::C,      keys::V,   keys::X,         keys::Enter,
      keys::Tab,         keys::Up,    keys::Escape, keys::Z,   keys::Y};
  return input.ConsumeBool() ? input.PickValueInArray(kKeys) : input.ConsumeIntegralInRange(0, 0xFF);
}

// Offsets a pointer can produce, and some it cannot: inside a code point, past the end.
std::size_t anyOffset(FuzzedDataProvider& input, const std::string& text) {
  return input.ConsumeIntegralInRange<std::size_t>(0, text.size() + 3);
}

void checkReplacement(const TextEditingValue& before, const TextEditingValue& after, const std::string& inserted) {
  const std::size_t start = before.selection.start(), end = before.selection.end();
  FUZZ_CHECK(after.text == before.text.substr(0, start) + inserted + before.text.substr(end));
  FUZZ_CHECK(after.selection == TextSelection::caret(start + inserted.size()));
}

// One range removed at the caret, which ends where it was.
void checkDeletion(const TextEditingValue& before, const TextEditingValue& after) {
  FUZZ_CHECK(after.selection.collapsed());
  const std::size_t caret = after.selection.extent;
  const std::size_t removed = before.text.size() - after.text.size();
  FUZZ_CHECK(after.text.size() <= before.text.size());
  FUZZ_CHECK(after.text == before.text.substr(0, caret) + before.text.substr(caret + removed));
  FUZZ_CHECK(removed == 0 || caret + removed >= before.selection.end() || caret <= before.selection.start());
}

void pressKey(Field& field, FuzzedDataProvider& input) {
  KeyEvent key;
  key.keyCode = keyCode(input);
  key.down = input.ConsumeIntegralInRange(0, 7) != 0;
  key.modifiers = input.ConsumeIntegral<std::uint32_t>() & (ENGINE_MOD_SHIFT | ENGINE_MOD_CONTROL | ENGINE_MOD_ALT);
  const TextEditingValue before = field.controller.value();
  const std::optional<std::string> clipboardBefore = field.clipboard;
  const bool handled = field.controller.applyKey(key, field.environment(), field.now);
  const TextEditingValue& after = field.controller.value();
  checkWellFormed(after);
  if (!handled) FUZZ_CHECK(after == before);
  if (field.obscured) FUZZ_CHECK(field.clipboard == clipboardBefore);
  if (isUndoOrRedo(key)) {
    FUZZ_CHECK(handled);
    return;
  }

  const bool ctrl = key.control(), shift = key.shift();
  const bool paste = handled && ((ctrl && key.keyCode == keys::V) || (shift && !ctrl && key.keyCode == 0x2D));
  const bool cut = handled && ((ctrl && key.keyCode == keys::X) || (shift && !ctrl && key.keyCode == keys::Delete));
  const bool erase = handled && !cut && (key.keyCode == keys::Backspace || key.keyCode == keys::Delete);
  if (paste) {
    if (clipboardBefore) checkReplacement(before, after, editing::singleLine(*clipboardBefore));
  } else if (cut) {
    if (field.obscured) {
      FUZZ_CHECK(after == before);
    } else {
      checkDeletion(before, after);
      if (!before.selection.collapsed()) {
        FUZZ_CHECK(field.clipboard ==
                   before.text.substr(before.selection.start(), before.selection.end() - before.selection.start()));
      }
    }
  } else if (erase) {
    checkDeletion(before, after);
  } else {
    FUZZ_CHECK(after.text == before.text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  Field field;
  field.obscured = input.ConsumeBool();
  for (int step = 0; step < 64 && input.remaining_bytes() > 0; ++step) {
    const TextEditingValue before = field.controller.value();
    // Steps 0 to 6 keep the numbers the committed corpus was grown with; 7 opens the later ones.
    int kind = input.ConsumeIntegralInRange(0, 7);
    if (kind == 7) kind += input.ConsumeIntegralInRange(0, 2);
    switch (kind) {
      case 0:
      case 1:
        pressKey(field, input);
        break;
      case 2: {  // typing: what the embedder hands over is UTF-8, which the field cleans
        const std::string typed = input.ConsumeRandomLengthString(16);
        if (engine::base::findInvalidUtf8(typed)) break;
        const std::string cleaned = editing::singleLine(typed);
        if (field.controller.type(typed, field.now)) {
          checkReplacement(before, field.controller.value(), cleaned);
        } else {
          FUZZ_CHECK(cleaned.empty() && field.controller.value() == before);
        }
        break;
      }
      case 3:  // what another program put on the clipboard, any bytes at all
        field.clipboard = input.ConsumeBool() ? std::optional<std::string>(cleanedText(input)) : std::nullopt;
        break;
      case 4: {  // a click, a drag, or the program setting a selection
        const TextSelection selection{anyOffset(input, before.text), anyOffset(input, before.text)};
        field.controller.setSelection(selection);
        FUZZ_CHECK(field.controller.text() == before.text);
        break;
      }
      case 5: {  // a double click, at an offset the layout gives: the start of a code point
        std::size_t offset = std::min(anyOffset(input, before.text), before.text.size());
        while (!onBoundary(before.text, offset)) --offset;
        const TextSelection word = editing::wordAt(before.text, offset, field.obscured);
        FUZZ_CHECK(word.start() <= word.end() && word.end() <= before.text.size());
        if (field.obscured) FUZZ_CHECK(word == (TextSelection{0, before.text.size()}));
        field.controller.setSelection(word);
        FUZZ_CHECK(field.controller.selection() == word);
        break;
      }
      case 6: {  // word movement and counting from any caret stop
        const std::size_t offset = field.controller.selection().extent;
        const std::string& text = before.text;
        FUZZ_CHECK(editing::previousWordStart(text, offset, field.obscured) <= offset);
        FUZZ_CHECK(editing::nextWordStart(text, offset, field.obscured) >= offset);
        FUZZ_CHECK(editing::previousCaretStop(text, offset) <= offset);
        FUZZ_CHECK(editing::nextCaretStop(text, offset) >= std::min(offset, text.size()));
        FUZZ_CHECK(editing::offsetOfCodePoint(text, editing::codePointCount(text, offset)) == offset);
        FUZZ_CHECK(editing::obscure(text).size() == 3 * editing::codePointCount(text, text.size()));
        break;
      }
      case 7: {
        if (!undo(field)) break;
        const TextEditingValue undone = field.controller.value();
        checkWellFormed(undone);
        // Redo puts back the step's own result: the text undone, with the selection the step
        // left (a click since then may have moved it).
        FUZZ_CHECK(redo(field));
        FUZZ_CHECK(field.controller.text() == before.text);
        FUZZ_CHECK(undo(field));
        FUZZ_CHECK(field.controller.value() == undone);
        break;
      }
      case 8: {  // a command of the field's context menu
        const EditCommand command =
            input.PickValueInArray({EditCommand::Undo, EditCommand::Cut, EditCommand::Copy, EditCommand::Paste,
                                    EditCommand::Delete, EditCommand::SelectAll});
        const std::optional<std::string> clipboardBefore = field.clipboard;
        const bool enabled = field.controller.canRun(command, field.environment());
        if (field.obscured && (command == EditCommand::Cut || command == EditCommand::Copy)) FUZZ_CHECK(!enabled);
        field.controller.run(command, field.environment(), field.now);
        if (!enabled) FUZZ_CHECK(field.controller.value() == before && field.clipboard == clipboardBefore);
        if (field.obscured) FUZZ_CHECK(field.clipboard == clipboardBefore);
        break;
      }
      case 9:  // time passes: a pause ends a typing run
        field.now = field.now + std::chrono::milliseconds(input.ConsumeIntegralInRange(0, 3000));
        break;
    }
    checkWellFormed(field.controller.value());
  }
  return 0;
}
