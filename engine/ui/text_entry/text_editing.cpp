/*
 * Edits a single-line UTF-8 string held with its selection, keeping no state between calls.
 * Offsets are byte positions, expected on code point boundaries. The caret-stop functions find
 * where a caret may stand, the word functions walk on top of them, and applyKey turns a key press
 * into a new selection, an erased range or inserted text. Pasted text goes through singleLine
 * before insert, which takes its argument as already cleaned.
 */
#include <ui/text_entry/text_editing.h>

#include <base/utf8.h>

namespace engine::ui::editing {

namespace {

constexpr int kInsert = 0x2D;

// Looks at one code point alone, so callers ask again for each position to get past a run of
// marks.
bool attachesToPrevious(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200D;
}

// Beyond ASCII this lists separators, not letters: whatever is not excluded counts as part of a
// word, so accented letters and other scripts need no table.
bool isWordCharacter(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  if (c >= 0x00A0 && c <= 0x00BF) return false;  // no-break space and Latin-1 punctuation
  if (c == 0x00D7 || c == 0x00F7) return false;
  if (c >= 0x2000 && c <= 0x206F) return false;  // general punctuation, typographic spaces
  if (c >= 0x3000 && c <= 0x303F) return false;
  return true;
}

char32_t codePointAt(std::string_view text, std::size_t offset) { return base::decodeUtf8(text, offset).codePoint; }

// Steps back over continuation bytes (10xxxxxx) to the lead byte. In "aé", three bytes long,
// offset 3 first tries 2, a continuation byte, and ends at 1.
std::size_t codePointStartBefore(std::string_view text, std::size_t offset) {
  if (offset == 0) return 0;
  std::size_t o = offset - 1;
  while (o > 0 && (static_cast<unsigned char>(text[o]) & 0xC0) == 0x80) --o;
  return o;
}

// False at the end of the text, so nothing is decoded past it.
bool isWordAt(std::string_view text, std::size_t offset) {
  return offset < text.size() && isWordCharacter(codePointAt(text, offset));
}

}  // namespace

// With "e" followed by U+0301 (three bytes), offset 3 steps to the mark at 1, which attaches, and
// then to 0. A mark with nothing before it is its own stop, since the walk ends at 0.
std::size_t previousCaretStop(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t o = codePointStartBefore(text, offset);
  while (o > 0 && attachesToPrevious(codePointAt(text, o))) o = codePointStartBefore(text, o);
  return o;
}

std::size_t nextCaretStop(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return text.size();
  // At least one byte is added, so a caller looping until the end always makes progress.
  std::size_t o = offset + std::max<std::size_t>(1, base::decodeUtf8(text, offset).length);
  while (o < text.size() && attachesToPrevious(codePointAt(text, o))) o += base::decodeUtf8(text, o).length;
  return o;
}

// Skips separators first, then the word before them: in "foo  bar", offset 5 goes back to 3 and on
// to 0, while offset 8 stops at 5.
std::size_t previousWordStart(std::string_view text, std::size_t offset, bool obscured) {
  if (obscured) return 0;
  std::size_t o = std::min(offset, text.size());
  while (o > 0 && !isWordAt(text, previousCaretStop(text, o))) o = previousCaretStop(text, o);
  while (o > 0 && isWordAt(text, previousCaretStop(text, o))) o = previousCaretStop(text, o);
  return o;
}

// The mirror walk leaves the current word first, then the separators: in "foo  bar", offset 0
// passes 3 and stops at 5. From the last word it reaches the end of the text.
std::size_t nextWordStart(std::string_view text, std::size_t offset, bool obscured) {
  if (obscured) return text.size();
  std::size_t o = std::min(offset, text.size());
  while (o < text.size() && isWordAt(text, o)) o = nextCaretStop(text, o);
  while (o < text.size() && !isWordAt(text, o)) o = nextCaretStop(text, o);
  return o;
}

// In "foo bar", offset 3 is on the space but just after a word, so the probe moves to 2 and the
// result is 0 to 3. In "foo  bar", offset 4 has a space on both sides and selects the two spaces,
// 3 to 5.
TextSelection wordAt(std::string_view text, std::size_t offset, bool obscured) {
  if (obscured || text.empty()) return {0, text.size()};
  offset = std::min(offset, text.size());
  // At the very end, or just after a word, the word before the offset is meant.
  std::size_t probe = offset;
  if (probe == text.size() || (!isWordAt(text, probe) && probe > 0 && isWordAt(text, previousCaretStop(text, probe)))) {
    probe = previousCaretStop(text, probe);
  }
  const bool word = isWordAt(text, probe);
  std::size_t start = probe, end = nextCaretStop(text, probe);
  while (start > 0 && isWordAt(text, previousCaretStop(text, start)) == word) start = previousCaretStop(text, start);
  while (end < text.size() && isWordAt(text, end) == word) end = nextCaretStop(text, end);
  return {start, end};
}

std::string singleLine(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const base::DecodedCodePoint decoded = base::decodeUtf8(utf8, i);
    const char32_t c = decoded.codePoint;
    if (c == U'\r') {
      out += ' ';
      // Takes the LF of a CR LF pair along, so that "a\r\nb" becomes "a b" with one space.
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    } else if (c == U'\n' || c == U'\t') {
      // Must be tested before the control characters below: LF and tab are under 0x20 too and
      // would be dropped, joining the words around them.
      out += ' ';
    } else if (c < 0x20 || c == 0x7F) {
    } else if (c == base::kReplacementCharacter) {
      // Bytes that are not UTF-8 (a clipboard is anyone's) become the character they show as,
      // so that the field's text stays UTF-8.
      out += "\uFFFD";
    } else {
      out.append(utf8.substr(i, decoded.length));
    }
    i += decoded.length;
  }
  return out;
}

// Counts code points, not caret stops, so a combining mark counts by itself. This matches obscure,
// which gives each code point its own bullet.
std::size_t codePointCount(std::string_view text, std::size_t endOffset) {
  std::size_t count = 0;
  for (std::size_t o = 0; o < std::min(endOffset, text.size());) {
    o += std::max<std::size_t>(1, base::decodeUtf8(text, o).length);
    ++count;
  }
  return count;
}

// The inverse of codePointCount: in "aé", index 1 is offset 1 and index 2 is offset 3. An index
// past the last code point ends at the end of the text.
std::size_t offsetOfCodePoint(std::string_view text, std::size_t index) {
  std::size_t o = 0;
  for (; index > 0 && o < text.size(); --index) o += std::max<std::size_t>(1, base::decodeUtf8(text, o).length);
  return o;
}

std::string obscure(std::string_view text) {
  std::string out;
  const std::size_t count = codePointCount(text, text.size());
  // A bullet takes three bytes in UTF-8.
  out.reserve(count * 3);
  for (std::size_t i = 0; i < count; ++i) out += "\u2022";
  return out;
}

// The selection must lie within the text, or std::string::replace throws. With "hello" and 1 to 3
// selected, inserting "XY" gives "hXYlo" with the caret at 3.
void insert(TextEditingValue& value, std::string_view cleaned) {
  const std::size_t start = value.selection.start();
  value.text.replace(start, value.selection.end() - start, cleaned);
  value.selection = TextSelection::caret(start + cleaned.size());
}

namespace {

void eraseRange(TextEditingValue& value, std::size_t from, std::size_t to) {
  if (from > to) std::swap(from, to);
  value.text.erase(from, to - from);
  value.selection = TextSelection::caret(from);
}

// Extending moves only the extent; the base stays where the selection began.
void moveCaret(TextEditingValue& value, std::size_t to, bool extend) {
  value.selection = extend ? TextSelection{value.selection.base, to} : TextSelection::caret(to);
}

}  // namespace

// True means the key was taken, even if nothing changed, as with Backspace at offset 0.
bool applyKey(TextEditingValue& value, const KeyEvent& key, const EditingEnvironment& env, EditKind* kind) {
  // Windows reports AltGr as Ctrl+Alt, so refusing Alt also keeps characters typed with AltGr from
  // acting as Ctrl shortcuts.
  if (!key.down || key.alt()) return false;
  EditKind ignored;
  EditKind& made = kind ? *kind : ignored;
  // The default never merges with another undo step; only Backspace or Delete without Ctrl or a
  // selection changes it to Deletion.
  made = EditKind::Replacement;
  // A view into value.text, so it must not be read after insert or eraseRange. The selection below
  // is a copy and keeps describing the state before the key.
  const std::string_view text = value.text;
  const TextSelection sel = value.selection;
  const bool ctrl = key.control(), shift = key.shift();
  const auto copySelection = [&] {
    // What an obscured field holds is a secret: it never reaches the clipboard.
    if (env.obscured || sel.collapsed() || !env.writeClipboard) return;
    env.writeClipboard(value.text.substr(sel.start(), sel.end() - sel.start()));
  };
  const auto paste = [&] {
    if (!env.readClipboard) return;
    if (auto clip = env.readClipboard()) insert(value, singleLine(*clip));
  };

  switch (key.keyCode) {
    case keys::Left: {
      std::size_t to;
      // Without Shift, an arrow first collapses the selection to its edge: with 2 to 5 selected,
      // Left gives 2 and Right gives 5. Otherwise the extent is the end that moves.
      if (!shift && !sel.collapsed()) {
        to = ctrl ? previousWordStart(text, sel.start(), env.obscured) : sel.start();
      } else {
        to = ctrl ? previousWordStart(text, sel.extent, env.obscured) : previousCaretStop(text, sel.extent);
      }
      moveCaret(value, to, shift);
      return true;
    }
    case keys::Right: {
      std::size_t to;
      if (!shift && !sel.collapsed()) {
        to = ctrl ? nextWordStart(text, sel.end(), env.obscured) : sel.end();
      } else {
        to = ctrl ? nextWordStart(text, sel.extent, env.obscured) : nextCaretStop(text, sel.extent);
      }
      moveCaret(value, to, shift);
      return true;
    }
    // A single line has no line above or below: Up and Down go to its start and its end, and
    // are the field's, so that the page around it does not scroll.
    case keys::Home:
    case keys::Up:
      moveCaret(value, 0, shift);
      return true;
    case keys::End:
    case keys::Down:
      moveCaret(value, text.size(), shift);
      return true;
    case keys::Backspace:
      if (sel.collapsed() && !ctrl) made = EditKind::Deletion;
      if (!sel.collapsed()) {
        eraseRange(value, sel.start(), sel.end());
      } else if (sel.extent > 0) {
        // One code point back, not a whole cluster: an accent typed last is removed alone.
        std::size_t from =
            ctrl ? previousWordStart(text, sel.extent, env.obscured) : codePointStartBefore(text, sel.extent);
        eraseRange(value, from, sel.extent);
      }
      return true;
    case keys::Delete:
      if (shift && !ctrl) {  // Shift+Delete: the old cut
        // Returns before the erase, since copySelection would copy nothing here and the text would
        // be lost.
        if (env.obscured) return true;
        copySelection();
        if (!sel.collapsed()) eraseRange(value, sel.start(), sel.end());
        return true;
      }
      if (sel.collapsed() && !ctrl) made = EditKind::Deletion;
      if (!sel.collapsed()) {
        eraseRange(value, sel.start(), sel.end());
      } else if (sel.extent < text.size()) {
        // Delete takes the whole cluster, unlike Backspace: before "e" with U+0301 it removes all
        // three bytes.
        eraseRange(value, sel.extent,
                   ctrl ? nextWordStart(text, sel.extent, env.obscured) : nextCaretStop(text, sel.extent));
      }
      return true;
    case kInsert:
      if (ctrl && !shift) {
        copySelection();
        return true;
      }
      if (shift && !ctrl) {
        paste();
        return true;
      }
      return false;
    default:
      break;
  }
  // Letters without Ctrl are left alone here, to arrive as typed text.
  if (!ctrl) return false;
  switch (key.keyCode) {
    case keys::A:
      value.selection = {0, text.size()};
      return true;
    case keys::C:
      copySelection();
      return true;
    case keys::X:
      // Cutting from an obscured field would remove text the user cannot get back: nothing
      // happens at all, as with copying.
      if (env.obscured) return true;
      // Copying comes first because it reads the selected range from the text that the erase
      // shortens.
      copySelection();
      if (!sel.collapsed()) eraseRange(value, sel.start(), sel.end());
      return true;
    case keys::V:
      paste();
      return true;
    default:
      return false;
  }
}

}  // namespace engine::ui::editing
