// Text editing: random sequences of keys, typing, pastes, selections and double clicks on a
// field, plain or obscured, driven the way EditableText drives its controller, and checked
// after every step against what the step may do:
// - the text is always well-formed UTF-8, and the selection lies within it, on code point
//   boundaries;
// - typing and pasting replace the selection with the cleaned text and put the caret after it;
//   deleting removes one range at the caret; moving and copying leave the text alone;
// - an obscured field never puts anything on the clipboard, and cutting from it does nothing.
//
// Undo and redo join here once the controller has them: see undo() and redo() below.
#include "input_events.h"
#include "text_editing.h"
#include "text_editing_controller.h"
#include "utf8.h"

#include <engine_app_abi.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)

namespace {

using namespace engine::ui;

bool onBoundary(const std::string& text, std::size_t offset) {
  return offset <= text.size() && (offset == text.size() || (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80);
}

void checkWellFormed(const TextEditingValue& value) {
  FUZZ_CHECK(!engine::io::findInvalidUtf8(value.text));
  FUZZ_CHECK(onBoundary(value.text, value.selection.base));
  FUZZ_CHECK(onBoundary(value.text, value.selection.extent));
}

// The field as EditableText holds it: a controller, whether it is obscured, and the clipboard
// the embedder would give it.
struct Field {
  TextEditingController controller;
  bool obscured = false;
  std::optional<std::string> clipboard;

  EditingEnvironment environment() {
    return {obscured, [this] { return clipboard; }, [this](const std::string& text) { clipboard = text; }};
  }
};

// Undo and redo do not exist yet. When the controller (or the field) has them, these call them
// and the checks in the loop below hold them to: undo then redo gives back the same value.
bool undo(Field&) { return false; }
bool redo(Field&) { return false; }

std::string cleanedText(FuzzedDataProvider& input) {
  std::string text = input.ConsumeRandomLengthString(24);
  return text;
}

int keyCode(FuzzedDataProvider& input) {
  static constexpr int kKeys[] = {keys::Left,   keys::Right,       keys::Home, keys::End, keys::Backspace,
                                  keys::Delete, 0x2D /* Insert */, keys::A,    keys::C,   keys::V,
                                  keys::X,      keys::Enter,       keys::Tab,  keys::Up,  keys::Escape};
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
  TextEditingValue value = before;
  const bool handled = editing::applyKey(value, key, field.environment());
  field.controller.setValue(value);
  const TextEditingValue& after = field.controller.value();
  checkWellFormed(after);
  if (!handled) FUZZ_CHECK(after == before);
  if (field.obscured) FUZZ_CHECK(field.clipboard == clipboardBefore);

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
    switch (input.ConsumeIntegralInRange(0, 7)) {
      case 0:
      case 1:
        pressKey(field, input);
        break;
      case 2: {  // typing: what the embedder hands over is UTF-8, which the field cleans
        const std::string typed = input.ConsumeRandomLengthString(16);
        if (engine::io::findInvalidUtf8(typed)) break;
        TextEditingValue value = before;
        const std::string cleaned = editing::singleLine(typed);
        editing::insert(value, cleaned);
        field.controller.setValue(value);
        checkReplacement(before, field.controller.value(), cleaned);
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
        if (redo(field)) FUZZ_CHECK(field.controller.value() == before);
        if (undo(field)) FUZZ_CHECK(field.controller.value() == undone);
        break;
      }
    }
    checkWellFormed(field.controller.value());
  }
  return 0;
}
