// EditableLine: the painted line of an EditableText: its text on one line, the selection
// behind it and the caret, scrolled sideways to keep the caret in view while focused and back to
// the start of the text when not, so that a long URL shows its scheme and host at rest. While
// focused it tells the platform where its caret is, for the input method's composition window.
//
// The layout and the scroll position belong to the field's state (LineGeometry), which
// outlives rebuilds of this component and maps pointer positions to text offsets with it.
// Offsets here are offsets into the shown text, which for an obscured field is its bullets.
#pragma once

#include <ui/core/component.h>
#include <ui/core/constraints.h>
#include <ui/painting/ui_text_style.h>
#include <ui/text_entry/text_editing_value.h>

#include <text/paragraph_layout.h>

#include <string>

namespace engine::ui {

class Node;

struct LineGeometry {
  text::ParagraphLayout paragraph;
  float scrollX = 0;
  Node* node = nullptr;  // the line's node while it is in the tree
  // The caret's half of its blink. The line reads it as it paints, so that a blink repaints the
  // caret (Node::markNeedsPaint) without rebuilding the field or laying anything out.
  bool caretShown = true;

  // The offset in the shown text nearest to a window position.
  std::size_t shownOffsetAt(Point window) const;
  // The bottom of the caret before a shown offset, in the window (where a menu opened from the
  // keyboard appears).
  Point caretBottomAt(std::size_t shownOffset) const;
  // The caret's place before a shown offset, in the window, as tall as the line and not cut to
  // the box (what is scrolled away lies beyond it); empty while the line is not in the tree.
  Rect caretAt(std::size_t shownOffset) const;

  // What the paragraph was laid out from, so that a steady frame lays out nothing.
  bool laidOut = false;
  std::uint64_t laidGeneration = 0;
  std::string laidText;
  text::TextStyle laidStyle;
};

class EditableLine final : public Component {
 public:
  EditableLine(LineGeometry& geometry, std::string shown, TextSelection selection, bool focused, TextStyle style,
               Color cursorColor, Color selectionColor, float caretWidth)
      : geometry(geometry),
        shown(std::move(shown)),
        selection(selection),
        focused(focused),
        style(std::move(style)),
        cursorColor(cursorColor),
        selectionColor(selectionColor),
        caretWidth(caretWidth) {}
  std::unique_ptr<Node> createNode() const override;

  LineGeometry& geometry;
  const std::string shown;
  const TextSelection selection;
  const bool focused;
  const TextStyle style;
  const Color cursorColor;
  const Color selectionColor;
  // Logical pixels, always SystemSettings::caretWidth: the toolkit's width, or the system's when
  // it asks for more; no second default here to drift from it.
  const float caretWidth;
};

}  // namespace engine::ui
