// The outlined text field as a person uses it: typing edits the caller's controller and the
// controller's changes show; an obscured field shows bullets and never lets its text reach the
// clipboard; the label rests inside and floats up on focus or text; the hint shows in the empty
// focused field; the outline turns primary and 2 pixels wide with focus; a label in motion is
// drawn at a few sizes, whatever the moments of its frames.
#include <material/components/text_field.h>
#include "material_fixture.h"

#include <text/glyph_cache.h>
#include <ui/core/ui_services.h>
#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/flex.h>
#include <ui/layout/padding.h>

#include <chrono>

namespace engine::material {
namespace {

using namespace std::chrono_literals;
using testing::hex;
using testing::MaterialFixture;
using ui::SemanticsRole;

constexpr std::uint32_t kCtrl = ENGINE_MOD_CONTROL;

class TextFieldTest : public MaterialFixture {
 protected:
  ui::TextEditingController controller_;
  ui::TextEditingController otherController_;  // a second field's, which must outlive the app too
  std::vector<std::string> changes_;

  void startField(TextFieldOptions options) {
    options.onChanged = [this](const std::string& text) { changes_.push_back(text); };
    start(ui::align(ui::Alignment::topLeft(),
                    ui::padding(ui::EdgeInsets::all(20), ui::sizedBox(300, {}, textField(controller_, options)))),
          400, 120);
  }
  ui::SemanticsNode field(const char* label) { return node(label, SemanticsRole::TextField); }
  void focus(const char* label) { tap(label, SemanticsRole::TextField); }
};

TEST_F(TextFieldTest, TypingEditsTheControllerAndTheControllerShows) {
  startField({.label = "Région d’exécution", .prefixIcon = "public"});
  focus("Région d’exécution");
  embedder().typeText("eu-");
  embedder().typeText("wést");
  frame();
  EXPECT_EQ(controller_.text(), "eu-wést");
  EXPECT_EQ(changes_.back(), "eu-wést");
  press(ui::keys::Backspace);
  EXPECT_EQ(controller_.text(), "eu-wés");

  controller_.setText("default");
  frame();
  EXPECT_EQ(field("Région d’exécution").value, "default") << "a change made by the program shows";
}

TEST_F(TextFieldTest, DisabledFieldTakesNoFocusNorText) {
  controller_.setText("default");
  startField({.label = "Région", .enabled = false});
  EXPECT_FALSE(field("Région").enabled);
  focus("Région");
  embedder().typeText("x");
  press(ui::keys::Tab);
  frame();
  EXPECT_EQ(controller_.text(), "default");
  EXPECT_FALSE(field("Région").focused);
}

TEST_F(TextFieldTest, ObscuredFieldShowsBulletsAndKeepsItsTextOffTheClipboard) {
  const struct Case {
    const char* name;
    bool obscured;
    int key;
    const char* expectedText;
    const char* expectedClipboard;
  } cases[] = {
      {"plain field copies", false, ui::keys::C, "s3cret é", "s3cret é"},
      {"plain field cuts", false, ui::keys::X, "", "s3cret é"},
      {"obscured field does not copy", true, ui::keys::C, "s3cret é", "before"},
      {"obscured field does not cut", true, ui::keys::X, "s3cret é", "before"},
      {"obscured field still pastes", true, ui::keys::V, "before", "before"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    controller_.clear();
    startField({.label = "Secret", .obscured = k.obscured});
    embedder().clipboard = "before";
    focus("Secret");
    embedder().typeText("s3cret é");
    frame();
    EXPECT_EQ(field("Secret").value, k.obscured ? "••••••••" : "s3cret é");
    press(ui::keys::A, kCtrl);
    press(k.key, kCtrl);
    EXPECT_EQ(controller_.text(), k.expectedText);
    EXPECT_EQ(embedder().clipboard, k.expectedClipboard);
  }
}

TEST_F(TextFieldTest, LabelRestsInsideAndFloatsOnFocusOrText) {
  const struct Case {
    const char* name;
    const char* text;
    bool focused;
    bool floats;
  } cases[] = {
      {"empty, unfocused", "", false, false},
      {"empty, focused", "", true, true},
      {"with text, unfocused", "https://app.example", false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    controller_.setText(k.text);
    startField({.label = "URL Tarvik", .prefixIcon = "link"});
    if (k.focused) {
      focus("URL Tarvik");
      advance(200ms);  // the label's movement
    }
    const ui::Rect box = field("URL Tarvik").rect;
    const ui::Rect label = node("URL Tarvik", SemanticsRole::Text).rect;
    EXPECT_EQ(box.height, TextField::kHeight);
    if (k.floats) {
      EXPECT_NEAR(label.y + label.height / 2, box.y, 1) << "centred on the top edge";
      EXPECT_NEAR(label.x, box.x + TextField::kTextLeft, 0.5);
      EXPECT_LT(label.height, 20) << "in the small size";
    } else {
      EXPECT_NEAR(label.y + label.height / 2, box.y + box.height / 2, 1) << "centred in the box";
      EXPECT_NEAR(label.x, box.x + TextField::kIconLeft + TextField::kIconSize + TextField::kIconGap, 0.5)
          << "where the text will go, after the icon";
    }
  }
}

// Follows one field through three states: unfocused and empty, focused and empty, focused with
// text. Only the middle one shows the hint.
TEST_F(TextFieldTest, HintShowsOnlyInTheEmptyFocusedField) {
  startField({.label = "Région d’exécution", .hint = "default / eu-west"});
  EXPECT_FALSE(shown("default / eu-west")) << "the resting label stands where the hint would";
  focus("Région d’exécution");
  EXPECT_TRUE(shown("default / eu-west"));
  embedder().typeText("e");
  frame();
  EXPECT_FALSE(shown("default / eu-west"));
}

TEST_F(TextFieldTest, OutlineTurnsPrimaryAndTwoPixelsWideWithFocus) {
  startField({.label = "URL"});
  const ui::Rect box = field("URL").rect;
  // Samples the left edge at half height, clear of the corners and of the label that floats onto
  // the top edge.
  const float y = box.y + box.height / 2;
  const ColorScheme& c = theme().colors;
  EXPECT_EQ(hex(pixel(box.x, y)), hex(c.outline.argb)) << "1 pixel of outline";
  EXPECT_EQ(hex(pixel(box.x + 1, y)), hex(c.surfaceContainerLowest.argb)) << "then the white fill";

  // No time is advanced after the tap, so the new outline is expected at once. The third sample,
  // at box.x + 2, shows that it is 2 pixels wide and no wider.
  focus("URL");
  EXPECT_EQ(hex(pixel(box.x, y)), hex(c.primary.argb));
  EXPECT_EQ(hex(pixel(box.x + 1, y)), hex(c.primary.argb)) << "2 pixels wide";
  EXPECT_EQ(hex(pixel(box.x + 2, y)), hex(c.surfaceContainerLowest.argb));
}

// A label rises and falls at the moments its frames fall on, which differ with every movement
// on a real display. Its glyphs must come from a few sizes, rasterised once: a size for each
// moment would rasterise anew in every frame of every movement, filling the glyph cache with
// sizes drawn once, which is how a long session's memory crept.
TEST_F(TextFieldTest, ALabelInMotionIsDrawnAtAFewSizesWhateverTheMomentsOfItsFrames) {
  start(ui::align(ui::Alignment::topLeft(),
                  ui::padding(ui::EdgeInsets::all(20),
                              ui::sizedBox(300, {},
                                           ui::column({textField(controller_, {.label = "URL Tarvik"}),
                                                       textField(otherController_, {.label = "Jeton d’enrôlement"})},
                                                      {.gap = 12})))),
        400, 200);
  constexpr std::chrono::microseconds kPeriod{16'667};
  const auto framesFrom = [&](std::chrono::microseconds phase) {
    advance(phase);
    for (auto shown = phase; shown < 200ms; shown += kPeriod) advance(kPeriod);
  };
  const std::uint64_t before = app().services().glyphs().misses();
  for (int movement = 0; movement < 30; ++movement) {
    const std::chrono::microseconds phase{movement * 557 % kPeriod.count()};
    focus("URL Tarvik");  // its label rises, the other's falls
    framesFrom(phase);
    press(ui::keys::Tab);  // and the other way round
    framesFrom(phase);
  }
  // A label goes from 16 to 12 pixels in half pixels: 9 sizes, each glyph at any of the cache's
  // pre-shifted steps. The two labels have 20 distinct characters between them.
  const std::uint64_t most = 9 * 20 * text::GlyphCache::kSubpixelSteps;
  EXPECT_LE(app().services().glyphs().misses() - before, most);
}

// Over a long session a label's movements must come to draw nothing new, and soon: the steps it
// moves through are few and the same at every movement, and each step draws each of its glyphs
// at one place within a pixel. A label that moved smoothly between steps would draw each glyph
// at each of the cache's sub-pixel places sooner or later: four times the glyphs, collected over
// a long session as the moments of the frames happen to fall, each one kept by the glyph cache,
// which is how memory still crept long after a session had settled. The fields have icons, as
// the agent's do, so that their labels move sideways as they rise.
TEST_F(TextFieldTest, ALabelInMotionDrawsEachGlyphAtOnePlaceOnEachStep) {
  start(ui::align(
            ui::Alignment::topLeft(),
            ui::padding(ui::EdgeInsets::all(20),
                        ui::sizedBox(300, {},
                                     ui::column({textField(controller_, {.label = "URL Tarvik", .prefixIcon = "link"}),
                                                 textField(otherController_,
                                                           {.label = "Jeton d’enrôlement", .prefixIcon = "key"})},
                                                {.gap = 12})))),
        400, 200);
  constexpr std::chrono::microseconds kPeriod{16'667};
  const auto movements = [&](int count, int phaseStep) {
    for (int movement = 0; movement < count; ++movement) {
      const std::chrono::microseconds phase{(movement + 1) * phaseStep % kPeriod.count()};
      focus("URL Tarvik");  // its label rises, the other's falls
      advance(phase);
      for (auto shown = phase; shown < 200ms; shown += kPeriod) advance(kPeriod);
      press(ui::keys::Tab);  // and the other way round
      advance(phase);
      for (auto shown = phase; shown < 200ms; shown += kPeriod) advance(kPeriod);
    }
  };
  const std::uint64_t before = app().services().glyphs().misses();
  movements(40, 557);
  const std::uint64_t settled = app().services().glyphs().misses();
  // 9 steps from 16 to 12 pixels; the two labels have 28 characters, each at one place per step.
  EXPECT_LE(settled - before, 9u * 28u);
  movements(40, 1291);  // frames at other moments
  EXPECT_EQ(app().services().glyphs().misses() - settled, 0u);
}

}  // namespace
}  // namespace engine::material
