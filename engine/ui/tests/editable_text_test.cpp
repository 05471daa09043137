// The editing core of a text field, driven as a person would: clicks, keys, typed UTF-8 and
// the platform clipboard, on the headless embedder with real fonts.
#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/padding.h>
#include <ui/text_entry/editable_text.h>
#include <ui/text_entry/text_editing.h>
#include "ui_fixture.h"

#include <text/paragraph_layout.h>

namespace engine::ui {
namespace {

using testing::UiFixture;

// Logical pixels. The tests work out where to click, and where the caret should be, from this
// fixed corner.
constexpr float kFieldLeft = 10, kFieldTop = 10, kFieldWidth = 200;
// Far from the black of the text, so an exact match of one pixel tells the caret from a letter.
constexpr Color kCaretColor{0xFFFF0000};

// One thing the user does: text typed when typed is set, otherwise a key with its modifiers. The
// two helpers below each fill in one kind, so that a table of cases reads as a list of actions.
struct Step {
  int key = 0;
  std::uint32_t modifiers = 0;
  const char* typed = nullptr;
};
Step key(int code, std::uint32_t modifiers = 0) { return {code, modifiers, nullptr}; }
Step type(const char* text) { return {0, 0, text}; }
constexpr std::uint32_t kCtrl = ENGINE_MOD_CONTROL, kShift = ENGINE_MOD_SHIFT;

class EditableTextTest : public UiFixture {
 protected:
  // Outlives each field shown on it, so a test may set text and selection before starting one. Its
  // offsets count UTF-8 bytes: the end of "café" is 5.
  TextEditingController controller_;
  // What onSubmitted was given, in order, so that a test sees both the text and how often it came.
  std::vector<std::string> submitted_;

  // Shows a field on controller_ as it stands, without touching its text or giving it the focus.
  // The tables call this again for each case; a narrow width makes long text scroll.
  void startField(bool obscured = false, float width = kFieldWidth) {
    EditableTextOptions options;
    // xOf() lays text out at this same size to find positions; change one and the other must
    // follow.
    options.style = {.family = "Arial", .size = 14.f, .color = Color(0xFF000000)};
    options.cursorColor = kCaretColor;
    options.obscured = obscured;
    options.semanticLabel = "field";
    options.onSubmitted = [this](const std::string& text) { submitted_.push_back(text); };
    // Held to the top left, so that the padding alone decides the field's corner and the box its
    // width.
    start(align(Alignment::topLeft(),
                padding({kFieldLeft, kFieldTop, 0, 0}, sizedBox(width, {}, editableText(controller_, options)))),
          400, 100);
  }
  // The field holding the text, focused from the keyboard, with the caret after its end.
  void startFocusedAtEnd(const std::string& text) {
    controller_.setText(text);
    startField();
    press(keys::Tab);
    press(keys::End);
  }
  void focusField() {
    const SemanticsNode field = node("field", SemanticsRole::TextField);
    embedder().click(field.rect.right() - 1, field.center().y);
    frame();
  }
  // Where the caret before this byte offset of the shown text sits, in the window.
  float xOf(const std::string& shown, std::size_t offset) {
    // Measures with a layout of its own, using the App's fonts, and adds the field's left edge. It
    // knows nothing of scrolling, so it holds only while the start of the text is in view. For an
    // obscured field, pass the bullets, with the offset in their bytes.
    text::TextStyle style;
    style.size = 14;
    text::ParagraphLayout layout;
    layout.layout(app().services().fonts(), shown, style);
    return kFieldLeft + layout.xForOffset(offset);
  }
  float midY() { return node("field", SemanticsRole::TextField).center().y; }
  // Whether the last frame has the caret's colour dx device pixels beside where the caret stands
  // after the first offset characters of the shown text.
  bool caretDrawnAt(const std::string& shown, std::size_t offset, int dx = 0) {
    // Positions are logical and the frame is in device pixels, so the scale is applied first and
    // dx is added afterwards, as whole device pixels.
    const double scale = embedder().scale();
    return embedder().lastFramePixel(static_cast<int>(xOf(shown, offset) * scale) + dx,
                                     static_cast<int>(midY() * scale)) == kCaretColor.argb;
  }
};

TEST_F(EditableTextTest, KeysTypingAndClipboard) {
  // Each case sets text and selection, takes its steps and compares all three results. In a
  // selection the first number stays put and the second is the caret: {4, 2} was drawn backwards
  // from 4. For the word moves, 13 in "one two three" goes left to 8, left again to 4, then right
  // to 8.
  const struct Case {
    const char* name;
    const char* initial;
    TextSelection selection;
    bool obscured;
    std::vector<Step> steps;
    // Offsets that go with it are in bytes: "éü日本" ends at 2 + 2 + 3 + 3 = 10. In the case of
    // control characters, the carriage return and line feed together give one space, so "a b c d"
    // ends at 7.
    const char* expected;
    TextSelection expectedSelection;
    const char* expectedClipboard;  // the clipboard starts as "before"
  } cases[] = {
      {"typing inserts at the caret", "", {0, 0}, false, {type("ab"), type("c")}, "abc", {3, 3}, "before"},
      {"accented and non-Latin text arrives as UTF-8",
       "",
       {0, 0},
       false,
       {type("é"), type("ü"), type("日本")},
       "éü日本",
       {10, 10},
       "before"},
      {"typing replaces the selection", "abcd", {4, 2}, false, {type("X")}, "abX", {3, 3}, "before"},
      {"backspace removes one code point", "café", {5, 5}, false, {key(keys::Backspace)}, "caf", {3, 3}, "before"},
      {"backspace removes a combining accent alone",
       "e\u0301",
       {3, 3},
       false,
       {key(keys::Backspace)},
       "e",
       {1, 1},
       "before"},
      {"arrows step over a combining accent with its letter",
       "e\u0301x",
       {4, 4},
       false,
       {key(keys::Left), key(keys::Left)},
       "e\u0301x",
       {0, 0},
       "before"},
      {"delete removes forward", "abc", {0, 0}, false, {key(keys::Delete)}, "bc", {0, 0}, "before"},
      {"ctrl+backspace removes the word before",
       "hello world  ",
       {13, 13},
       false,
       {key(keys::Backspace, kCtrl)},
       "hello ",
       {6, 6},
       "before"},
      {"ctrl+delete removes up to the next word",
       "hello world",
       {0, 0},
       false,
       {key(keys::Delete, kCtrl)},
       "world",
       {0, 0},
       "before"},
      {"home and end", "abc", {1, 1}, false, {key(keys::Home)}, "abc", {0, 0}, "before"},
      {"end", "abc", {1, 1}, false, {key(keys::End)}, "abc", {3, 3}, "before"},
      {"up on one line goes to its start", "abc", {2, 2}, false, {key(keys::Up)}, "abc", {0, 0}, "before"},
      {"down on one line goes to its end", "abc", {1, 1}, false, {key(keys::Down)}, "abc", {3, 3}, "before"},
      {"shift+down selects to the end", "abcd", {1, 1}, false, {key(keys::Down, kShift)}, "abcd", {1, 4}, "before"},
      {"shift+arrows select from the caret",
       "abcd",
       {4, 4},
       false,
       {key(keys::Left, kShift), key(keys::Left, kShift)},
       "abcd",
       {4, 2},
       "before"},
      {"shift+home selects to the start", "abcd", {2, 2}, false, {key(keys::Home, kShift)}, "abcd", {2, 0}, "before"},
      {"left collapses a selection to its start", "abcd", {1, 3}, false, {key(keys::Left)}, "abcd", {1, 1}, "before"},
      {"ctrl+arrows move by words",
       "one two three",
       {13, 13},
       false,
       {key(keys::Left, kCtrl), key(keys::Left, kCtrl), key(keys::Right, kCtrl)},
       "one two three",
       {8, 8},
       "before"},
      {"ctrl+a selects everything",
       "some text",
       {2, 2},
       false,
       {key(keys::A, kCtrl), key(keys::Backspace)},
       "",
       {0, 0},
       "before"},
      {"ctrl+c copies the selection",
       "secret text",
       {0, 6},
       false,
       {key(keys::C, kCtrl)},
       "secret text",
       {0, 6},
       "secret"},
      {"ctrl+x cuts it", "secret text", {0, 7}, false, {key(keys::X, kCtrl)}, "text", {0, 0}, "secret "},
      {"ctrl+v replaces the selection", "ab", {0, 2}, false, {key(keys::V, kCtrl)}, "before", {6, 6}, "before"},
      {"control characters typed are dropped, line breaks become spaces",
       "",
       {0, 0},
       false,
       {type("\x01"), type("a\r\nb\nc\td")},
       "a b c d",
       {7, 7},
       "before"},
      {"obscured: copy leaves the clipboard alone",
       "pässword",
       {0, 9},
       true,
       {key(keys::C, kCtrl)},
       "pässword",
       {0, 9},
       "before"},
      {"obscured: cut neither copies nor removes",
       "pässword",
       {0, 9},
       true,
       {key(keys::X, kCtrl), key(keys::Delete, kShift)},
       "pässword",
       {0, 9},
       "before"},
      {"obscured: ctrl+insert does not copy either", "pw", {0, 2}, true, {key(0x2D, kCtrl)}, "pw", {0, 2}, "before"},
      {"obscured: paste works", "", {0, 0}, true, {key(keys::V, kCtrl)}, "before", {6, 6}, "before"},
      {"obscured: the text is one word",
       "two words",
       {9, 9},
       true,
       {key(keys::Left, kCtrl)},
       "two words",
       {0, 0},
       "before"},
      {"obscured: ctrl+backspace clears",
       "two words",
       {9, 9},
       true,
       {key(keys::Backspace, kCtrl)},
       "",
       {0, 0},
       "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the field starts and gets the focus. Tab must leave this selection alone, or the
    // cases would not begin where they say.
    controller_.setValue({c.initial, c.selection});
    startField(c.obscured);
    // A known text, so that a copy which should not happen shows, and a paste has something to
    // insert.
    embedder().clipboard = "before";
    press(keys::Tab);
    ASSERT_TRUE(node("field", SemanticsRole::TextField).focused);
    for (const Step& step : c.steps) {
      // Typed text goes straight to the embedder and needs a frame drawn after it; press() draws
      // its own.
      if (step.typed) {
        embedder().typeText(step.typed);
        frame();
      } else {
        press(step.key, step.modifiers);
      }
    }
    EXPECT_EQ(controller_.text(), c.expected);
    EXPECT_EQ(controller_.selection(), c.expectedSelection)
        << controller_.selection().base << "," << controller_.selection().extent;
    EXPECT_EQ(embedder().clipboard, c.expectedClipboard);
  }
}

TEST_F(EditableTextTest, PastedLineBreaksBecomeSpaces) {
  startField();
  // One break of each kind: the pair of characters must give one space, not two, and the lone line
  // feed one as well.
  embedder().clipboard = "line one\r\nline two\nthree";
  press(keys::Tab);
  press(keys::V, kCtrl);
  EXPECT_EQ(controller_.text(), "line one line two three");
}

TEST_F(EditableTextTest, ObscuredFieldShowsOneBulletPerCodePoint) {
  // One, two and three bytes long: six bytes in all, but three code points and so three bullets.
  controller_.setText("pé日");
  startField(true);
  EXPECT_EQ(node("field", SemanticsRole::TextField).value, "\u2022\u2022\u2022");
}

TEST_F(EditableTextTest, ClicksPlaceTheCaretAndDragsSelect) {
  controller_.setText("hello world");
  startField();
  const std::string& t = controller_.text();
  // Between "hello" and the space. The text is plain ASCII, so bytes and letters count alike in
  // this test.
  embedder().click(xOf(t, 5), midY());
  frame();
  EXPECT_EQ(controller_.selection(), TextSelection::caret(5));

  // The press sets the fixed end at 2 and the move carries the caret to 8; the release changes
  // neither.
  embedder().pointerDown(xOf(t, 2), midY());
  embedder().pointerMove(xOf(t, 8), midY());
  embedder().pointerUp(xOf(t, 8), midY());
  frame();
  EXPECT_EQ(controller_.selection(), (TextSelection{2, 8}));

  // Builds on the drag before it: the fixed end is still 2, and only the caret goes to 10.
  embedder().pointerDown(xOf(t, 10), midY(), 1, 1, ENGINE_MOD_SHIFT);
  embedder().pointerUp(xOf(t, 10), midY());
  frame();
  EXPECT_EQ(controller_.selection(), (TextSelection{2, 10})) << "shift+click extends";

  // The last argument is the click count, so one press stands for the second of a double click.
  // Offset 8 lies inside "world", which runs from 6 to 11.
  embedder().pointerDown(xOf(t, 8), midY(), 1, 2);
  embedder().pointerUp(xOf(t, 8), midY());
  frame();
  EXPECT_EQ(controller_.selection(), (TextSelection{6, 11})) << "a double click selects the word";
}

TEST_F(EditableTextTest, DoubleClickInAnObscuredFieldSelectsEverything) {
  controller_.setText("two words");
  startField(true);
  // Measured on the bullets, since they are what the field shows. Each bullet is three bytes, so
  // offset 3 is the place after the first one, not after three.
  const float x = xOf(editing::obscure("two"), 3);
  embedder().pointerDown(x, midY(), 1, 2);
  embedder().pointerUp(x, midY());
  frame();
  // A plain field would give {0, 3} for "two"; here the whole text counts as one word, so nothing
  // tells where the space is.
  EXPECT_EQ(controller_.selection(), (TextSelection{0, 9}));
}

TEST_F(EditableTextTest, LongTextScrollsToKeepTheCaretInView) {
  // Far too narrow for the 45 characters typed below, so the field must scroll to show the caret
  // at the end.
  startField(false, 60);
  press(keys::Tab);
  const std::string longText = "a long line that is much wider than its field";
  embedder().typeText(longText);
  frame();
  // The start has scrolled out: a click at the left edge lands well into the text.
  embedder().click(kFieldLeft + 1, midY());
  frame();
  // Without the scroll, a click one pixel from the left edge would land at the very start of the
  // text.
  EXPECT_GT(controller_.selection().extent, 20u);

  press(keys::Home);
  embedder().click(kFieldLeft + 1, midY());
  frame();
  EXPECT_EQ(controller_.selection().extent, 0u) << "home scrolled back to the start";
}

TEST_F(EditableTextTest, AnUnfocusedFieldShowsTheStartOfItsText) {
  startField(false, 60);
  press(keys::Tab);
  embedder().typeText("https://a.long.address.example/that/does/not/fit");
  frame();
  // Typing left the caret at the end and the text scrolled to it; losing the focus is what must
  // bring the start back.
  app().tree().focus().clear();
  frame();
  // At rest the start shows: a click at the left edge lands there, and the field keeps it.
  embedder().click(kFieldLeft + 1, midY());
  frame();
  // One pixel in may round to either side of the first letter, so 0 and 1 both pass; a field still
  // scrolled would give far more.
  EXPECT_LE(controller_.selection().extent, 1u);
}

// The user's caret: its blink time (none at all when they asked for no blink) and a width
// thicker than the field's own, from the platform's settings, followed when they change.
TEST_F(EditableTextTest, TheCaretBlinksAtTheUsersTimeWithTheUsersWidth) {
  startFocusedAtEnd("ab");
  const auto caretAt = [&](int dx) { return caretDrawnAt("ab", 2, dx); };

  EngineSystemSettings settings{};
  settings.caretBlinkMillis = 300;
  settings.caretWidth = 6;
  // The settings have to be in place before the call that follows, which carries no values and
  // only says that something changed.
  embedder().systemSettings = settings;
  embedder().systemSettingsChanged();  // the blink starts again from here
  frame();
  // Looks two device pixels to each side of the caret's place: a caret of the field's own width
  // would not cover both.
  EXPECT_TRUE(caretAt(-2) && caretAt(2)) << "six pixels wide";
  // One millisecond short of the period and then the last one, which pins the change to 300
  // exactly.
  embedder().advance(std::chrono::milliseconds(299));
  EXPECT_FALSE(embedder().frameRequested());
  embedder().advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(frame());
  EXPECT_FALSE(caretAt(0)) << "hidden after the user's 300 ms";

  // Zero means no blinking. The caret then has to stay visible, and no timer may go on asking for
  // frames.
  settings.caretBlinkMillis = 0;
  embedder().systemSettings = settings;
  embedder().systemSettingsChanged();
  frame();
  embedder().advance(std::chrono::seconds(5));
  EXPECT_FALSE(frame()) << "a caret that does not blink asks for no frames";
  EXPECT_TRUE(caretAt(0));
}

// The input method's composition window goes where the focused field's caret is.
TEST_F(EditableTextTest, TheFocusedFieldTellsThePlatformWhereItsCaretIs) {
  controller_.setText("abc");
  startField();
  EXPECT_FALSE(embedder().textInputCaret) << "no field has the focus yet";
  press(keys::Tab);
  press(keys::End);
  // Holds the caret's box while a field has the focus and is empty otherwise.
  ASSERT_TRUE(embedder().textInputCaret);
  const double scale = embedder().scale();
  // Compares the middle of the box, so the caret's width does not matter. The box is in device
  // pixels, hence the scale, and the margin of 1.5 leaves room for rounding.
  EXPECT_NEAR(embedder().textInputCaret->x + embedder().textInputCaret->width / 2.0, xOf("abc", 3) * scale, 1.5);
  press(keys::Home);
  EXPECT_NEAR(embedder().textInputCaret->x + embedder().textInputCaret->width / 2.0, xOf("abc", 0) * scale, 1.5);
  const SemanticsNode field = node("field", SemanticsRole::TextField);
  EXPECT_NEAR(embedder().textInputCaret->y, field.rect.y * scale, 1.5);
  app().tree().focus().clear();
  frame();
  EXPECT_FALSE(embedder().textInputCaret);
}

TEST_F(EditableTextTest, CaretBlinksOnTheLoopOnlyWhileFocused) {
  startFocusedAtEnd("ab");
  const auto caretShown = [&] { return caretDrawnAt("ab", 2); };
  EXPECT_TRUE(caretShown());

  // With no settings from the user, the caret changes every 500 ms; at 499 there must be no
  // request yet.
  embedder().advance(std::chrono::milliseconds(499));
  EXPECT_FALSE(embedder().frameRequested()) << "no frames between blinks";
  embedder().advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(frame());
  EXPECT_FALSE(caretShown());
  embedder().advance(std::chrono::milliseconds(500));
  EXPECT_TRUE(frame());
  EXPECT_TRUE(caretShown());

  // Typing shows the caret at once and restarts the period.
  embedder().advance(std::chrono::milliseconds(500));
  frame();
  // Comes while the caret is hidden, so seeing it in the next frame shows that typing brought it
  // back, without waiting for the next blink.
  embedder().typeText("c");
  frame();
  EXPECT_TRUE(caretDrawnAt("abc", 3));

  app().tree().focus().clear();  // the focus goes elsewhere
  frame();
  EXPECT_FALSE(node("field", SemanticsRole::TextField).focused);
  // Ten half periods: a timer left running would have asked for a frame by now.
  embedder().advance(std::chrono::seconds(5));
  EXPECT_FALSE(embedder().frameRequested()) << "an unfocused field does not blink";
}

// Timers that come late do not slow the blink: each blink is due a half period after the one
// before it, not after the moment its timer ran.
TEST_F(EditableTextTest, LateTimersDoNotSlowTheBlink) {
  startFocusedAtEnd("ab");
  const auto caretShown = [&] { return caretDrawnAt("ab", 2); };
  // The blink due at 500 ms runs at 540. The next is still due at 1,000, so 459 ms more reach 999
  // with nothing to draw and one more brings it. Counted from the late run, it would come at
  // 1,040.
  embedder().advanceLate(std::chrono::milliseconds(540));
  EXPECT_TRUE(frame());
  EXPECT_FALSE(caretShown()) << "hidden, 40 ms late";
  embedder().advance(std::chrono::milliseconds(459));
  EXPECT_FALSE(embedder().frameRequested());
  embedder().advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(frame());
  EXPECT_TRUE(caretShown()) << "shown again at 1,000 ms, on its own beat";

  // Far behind (the machine asleep): the blink starts again from now rather than catching up.
  embedder().advanceLate(std::chrono::seconds(30));
  EXPECT_TRUE(frame());
  // Thirty seconds hold many half periods, yet the caret changes once, from shown to hidden. The
  // next change comes a full 500 ms after this one.
  EXPECT_FALSE(caretShown());
  embedder().advance(std::chrono::milliseconds(499));
  EXPECT_FALSE(embedder().frameRequested()) << "no burst of blinks to catch up";
  embedder().advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(frame());
  EXPECT_TRUE(caretShown());
}

TEST_F(EditableTextTest, FocusLeavesWithTheWindowAndComesBack) {
  startField();
  press(keys::Tab);
  // The window loses the focus, not the field its place in it: when the window comes back, the
  // field has the focus again without a Tab or a click.
  embedder().focus(false);
  frame();
  EXPECT_FALSE(node("field", SemanticsRole::TextField).focused);
  embedder().advance(std::chrono::seconds(2));
  EXPECT_FALSE(embedder().frameRequested()) << "no blinking in a window in the background";
  embedder().focus(true);
  frame();
  EXPECT_TRUE(node("field", SemanticsRole::TextField).focused);
  embedder().typeText("x");
  // No frame is drawn in between: the text is in the controller as soon as it is typed.
  EXPECT_EQ(controller_.text(), "x");
}

TEST_F(EditableTextTest, EnterSubmits) {
  controller_.setText("value");
  startField();
  press(keys::Tab);
  press(keys::Enter);
  // Comparing the whole list checks that the text came unchanged and that one Enter submitted it
  // once.
  EXPECT_EQ(submitted_, std::vector<std::string>{"value"});
}

}  // namespace
}  // namespace engine::ui

namespace engine::ui {
namespace {

// Undo and redo as Windows edit boxes group them, through the field, on the virtual clock: the
// text and selection after every step of each sequence.
TEST_F(EditableTextTest, UndoAndRedoWalkTheStepsAsWindowsGroupsThem) {
  using namespace std::chrono_literals;
  // A step with the text and selection expected right after it, so a wrong grouping shows at the
  // step where it happens.
  struct Act {
    Step step;
    const char* text;
    TextSelection selection;
    // Time let pass on the virtual clock before the step. In the first case typing after 900 ms
    // still joins the run before it, and after 1,500 ms begins a new one.
    std::chrono::milliseconds pauseBefore = 0ms;
  };
  const Step undo = key(keys::Z, kCtrl), redo = key(keys::Y, kCtrl), redoShift = key(keys::Z, kCtrl | kShift);
  // Undo brings back the selection as well as the text: after a paste over {6, 11}, that range is
  // selected again. Where nothing is left to undo or redo, the key changes nothing, as the
  // repeated undo and redo of the first case show. Deletions group as typing does: two backspaces,
  // "one " to "on", come back in one undo.
  const struct Case {
    const char* name;
    const char* initial;
    TextSelection selection;
    std::vector<Act> acts;
  } cases[] = {
      {"a typing run is one step; a pause starts the next; both redo keys",
       "",
       {0, 0},
       {{type("ab"), "ab", {2, 2}},
        {type("c"), "abc", {3, 3}, 900ms},
        {type("d"), "abcd", {4, 4}, 1500ms},
        {undo, "abc", {3, 3}},
        {undo, "", {0, 0}},
        {undo, "", {0, 0}},
        {redo, "abc", {3, 3}},
        {redoShift, "abcd", {4, 4}},
        {redo, "abcd", {4, 4}}}},
      {"a caret move starts a new step",
       "",
       {0, 0},
       {{type("ab"), "ab", {2, 2}},
        {key(keys::Left), "ab", {1, 1}},
        {type("X"), "aXb", {2, 2}},
        {undo, "ab", {1, 1}},
        {undo, "", {0, 0}}}},
      {"a paste over a selection is a step of its own; undo brings the selection back",
       "hello world",
       {6, 11},
       {{key(keys::V, kCtrl), "hello before", {12, 12}},
        {type("!"), "hello before!", {13, 13}},
        {undo, "hello before", {12, 12}},
        {undo, "hello world", {6, 11}},
        {redo, "hello before", {12, 12}}}},
      {"typing over a selection starts a step that the typing after it joins",
       "abc",
       {0, 3},
       {{type("x"), "x", {1, 1}}, {type("y"), "xy", {2, 2}}, {undo, "abc", {0, 3}}}},
      {"ctrl+backspace is a step; backspaces after it make one more; typing after a deletion is new",
       "one two",
       {7, 7},
       {{key(keys::Backspace, kCtrl), "one ", {4, 4}},
        {key(keys::Backspace), "one", {3, 3}},
        {key(keys::Backspace), "on", {2, 2}},
        {type("ly"), "only", {4, 4}},
        {undo, "on", {2, 2}},
        {undo, "one ", {4, 4}},
        {undo, "one two", {7, 7}}}},
      {"an edit after an undo ends the redo",
       "",
       {0, 0},
       {{type("a"), "a", {1, 1}}, {undo, "", {0, 0}}, {type("b"), "b", {1, 1}}, {redo, "b", {1, 1}}}},
      {"the text the program set is no step", "https://x", {9, 9}, {{undo, "https://x", {9, 9}}}},
      {"cut is a step", "ab cd", {0, 3}, {{key(keys::X, kCtrl), "cd", {0, 0}}, {undo, "ab cd", {0, 3}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one controller, so setting a value must leave nothing to undo; otherwise the
    // steps of one case would turn up in the next. The case of the text set by the program checks
    // just that.
    controller_.setValue({c.initial, c.selection});
    startField();
    embedder().clipboard = "before";
    press(keys::Tab);
    ASSERT_TRUE(node("field", SemanticsRole::TextField).focused);
    for (std::size_t i = 0; i < c.acts.size(); ++i) {
      const Act& act = c.acts[i];
      SCOPED_TRACE("step " + std::to_string(i + 1));
      // The pause goes before the step, since what counts is the time between an edit and the one
      // before it.
      if (act.pauseBefore > 0ms) embedder().advance(act.pauseBefore);
      if (act.step.typed) {
        embedder().typeText(act.step.typed);
        frame();
      } else {
        press(act.step.key, act.step.modifiers);
      }
      EXPECT_EQ(controller_.text(), act.text);
      EXPECT_EQ(controller_.selection(), act.selection)
          << controller_.selection().base << "," << controller_.selection().extent;
    }
  }
}

}  // namespace
}  // namespace engine::ui
