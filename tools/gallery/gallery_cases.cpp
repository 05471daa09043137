// The gallery's pictures: every Material component in each state a person can put it in.
// Each stands on the page background of a theme like the agent's, in a frame, so that it
// looks as it will in the program.
#include "gallery_case.h"

#include <material/components/app_bar.h>
#include <material/components/app_frame.h>
#include <material/components/button.h>
#include <material/components/card.h>
#include <material/components/check_box.h>
#include <material/components/check_box_row.h>
#include <material/components/chip.h>
#include <material/components/divider.h>
#include <material/components/list_row.h>
#include <material/components/message_host.h>
#include <material/components/page.h>
#include <material/components/text_field.h>
#include <material/theme/theme.h>

#include <ui/core/stateful_component.h>
#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/flex.h>
#include <ui/layout/padding.h>
#include <ui/painting/decorated_box.h>
#include <ui/painting/icon.h>
#include <ui/painting/text.h>
#include <ui/scrolling/scroll_view.h>
#include <chrono>

#include <memory>

namespace tools::gallery {

namespace {

using namespace engine::ui;
using namespace engine::material;
using namespace std::chrono_literals;
using engine::gfx::Color;

// Role filters for GalleryDriver's lookups. A lookup takes the first semantics node that matches,
// so giving the role with the label keeps a step from landing on some other node that carries the
// same text.
constexpr auto kButton = SemanticsRole::Button;
constexpr auto kCheckBox = SemanticsRole::CheckBox;
constexpr auto kField = SemanticsRole::TextField;

// Returned by value, so samplePage can set another app bar elevation on its copy without changing
// the other pictures. The fields assigned here replace what fromSeed derived; the remaining ones,
// such as the primary colour brand() reads, still come from the seed.
Theme galleryTheme() {
  Theme theme = Theme::fromSeed(Color(0xFF0CA6C7));
  theme.fontFamily = "Arial";
  theme.pageBackground = Color(0xFFF7FAFE);
  theme.appBar = {Color(0xFFFFFFFF), Color(0xFF102C50), 0};
  return theme;
}

// A component alone on the page background, in a frame.
ComponentRef framed(ComponentRef content, float width = 280) {
  // The builder puts off the work until there is a BuildPlace below the app frame, which is where
  // Theme::of can find the theme given to that frame. It captures by value because it runs after
  // framed() has returned.
  ComponentRef home = builder([content, width](BuildPlace& context) {
    // The 24 of padding counts on both sides when a case picks its window: a 320-wide field needs
    // 320 + 24 + 24 = 368, which fits the 380-wide field pictures. The empty second argument of
    // sizedBox fixes no height.
    return coloredBox(Theme::of(context).pageBackground,
                      align(Alignment::topLeft(),
                            padding(EdgeInsets::all(24), sizedBox(width, {}, align(Alignment::topLeft(), content)))));
  });
  return appFrame({.title = "Component gallery", .theme = galleryTheme(), .home = home});
}

// A check box or check-box row that keeps its own value, so the gallery can tick it by tapping.
class Tickable final : public StatefulComponent {
 public:
  // Three bools in a row are easy to swap unnoticed; the order is row, initial, enabled, here and
  // in tickable().
  Tickable(bool row, bool initial, bool enabled) : row(row), initial(initial), enabled(enabled) {}
  std::unique_ptr<StateBase> createState() const override;
  // These are constant because they only describe the component. The value that changes with a tap
  // lives in TickableState.
  const bool row, initial, enabled;
};

// Holds the current tick. It starts from the component's initial value, which is read nowhere
// else, so from then on value_ alone decides what is drawn.
class TickableState final : public State<Tickable> {
 public:
  void initState() override { value_ = component().initial; }
  ComponentRef build(BuildPlace&) override {
    std::function<void(bool)> onChanged;
    // A disabled component leaves onChanged empty, and that is the only way the disabled state
    // reaches the check box or the row. The assignment goes through setState so that the new value
    // is built and drawn; changing value_ directly would not ask for a rebuild.
    if (component().enabled) onChanged = [this](bool v) { setState([&] { value_ = v; }); };
    // The label "Box" is what the check_box-hovered case searches for, so both must change
    // together.
    if (!component().row) return checkBox({.value = value_, .onChanged = onChanged, .label = "Box"});
    // The title is also the label by which addCheckCases finds the row. The two texts must stay
    // identical, or its click, hover and press steps no longer find their target.
    return checkBoxRow({.value = value_,
                        .onChanged = onChanged,
                        .title = "Je confirme que cet appareil est autorisé pour ce projet.",
                        .subtitle = "Les contrôles sont locaux, bornés et en lecture seule.",
                        .density = ListDensity::Dense,
                        .padding = {}});
  }

 private:
  bool value_ = false;
};

// Defined after TickableState because make_unique needs the complete class.
std::unique_ptr<StateBase> Tickable::createState() const { return std::make_unique<TickableState>(); }

// With the defaults, tickable(true) gives an unticked, enabled row, which is what samplePage uses.
ComponentRef tickable(bool row, bool initial = false, bool enabled = true) {
  return make<Tickable>(row, initial, enabled);
}

// Adds six pictures for each kind of button, named from the kind and the state, for example
// filled_button-enabled.
void addButtonCases(std::vector<GalleryCase>& cases) {
  const struct {
    const char* name;
    ButtonVariant variant;
    const char* icon;
    const char* label;
  } kinds[] = {{"filled_button", ButtonVariant::Filled, "radar", "Lancer les contrôles"},
               {"outlined_button", ButtonVariant::Outlined, "cloud_upload", "Synchroniser avec Tarvik"}};
  for (const auto& kind : kinds) {
    const std::string label = kind.label;
    // Returns a build function for one combination of state and width. Everything is captured by
    // value since the cases run long after this function and its kinds array are gone; the copied
    // char pointers stay valid because they point to string literals. The local name hides
    // engine::ui::make, hence the qualified call inside.
    auto make = [kind, label](bool enabled, ButtonWidth width) {
      return [kind, label, enabled, width] {
        ButtonOptions o{.label = label, .icon = kind.icon, .iconStyle = IconStyle::Outlined, .width = width};
        // The handler does nothing, but its presence is what enables the button. Without it the
        // disabled look is drawn.
        if (enabled) o.onPressed = [] {};
        return framed(engine::ui::make<Button>(kind.variant, o));
      };
    };
    const std::string n = kind.name;
    cases.push_back({n + "-enabled", 360, 90, make(true, ButtonWidth::Content)});
    cases.push_back({n + "-full_width", 360, 90, make(true, ButtonWidth::Full)});
    cases.push_back({n + "-hovered", 360, 90, make(true, ButtonWidth::Content),
                     [label](GalleryDriver& d) { d.hover(label, kButton); }});
    // press() moves the pointer and puts it down without lifting it, so the picture catches the
    // button while held. click() would already have let go.
    cases.push_back({n + "-pressed", 360, 90, make(true, ButtonWidth::Content),
                     [label](GalleryDriver& d) { d.press(label, kButton); }});
    // One tab is enough because the button is the only control in the framed content.
    cases.push_back({n + "-focused", 360, 90, make(true, ButtonWidth::Content), [](GalleryDriver& d) { d.tab(); }});
    // The pointer rests on the disabled button too, so the picture shows how it looks under a
    // pointer and not just at rest.
    cases.push_back({n + "-disabled", 360, 90, make(false, ButtonWidth::Content),
                     [label](GalleryDriver& d) { d.hover(label, kButton); }});
  }
}

// Adds the resting picture of each field, then a hovered and a focused one where the field is
// enabled, and last a field with selected text.
void addFieldCases(std::vector<GalleryCase>& cases) {
  struct Field {
    const char* name;
    const char* text;
    TextFieldOptions options;
  };
  const Field fields[] = {
      {"text_field", "", {.label = "URL Tarvik", .prefixIcon = "link"}},
      {"text_field-with_text", "https://app.tarvik.example", {.label = "URL Tarvik", .prefixIcon = "link"}},
      {"text_field-hint", "", {.label = "Région d’exécution", .hint = "default / eu-west", .prefixIcon = "public"}},
      {"text_field-obscured",
       "ta_agent_5f1c2e",
       {.label = "Jeton d’enrôlement", .prefixIcon = "key", .prefixIconStyle = IconStyle::Outlined, .obscured = true}},
      {"text_field-no_icon", "default", {.label = "Région d’exécution"}},
      {"text_field-disabled", "default", {.label = "Région d’exécution", .prefixIcon = "public", .enabled = false}},
  };
  for (const Field& f : fields) {
    // The controller is shared by the pictures of one field, and the build function's copy of the
    // pointer keeps it alive after this loop ends, since textField is handed the bare object. No
    // step types, so the text is the same in each of them.
    auto controller = std::make_shared<TextEditingController>(f.text);
    const TextFieldOptions options = f.options;
    const std::string label = options.label;
    auto build = [controller, options] { return framed(textField(*controller, options), 320); };
    const std::string n = f.name;
    cases.push_back({n, 380, 110, build});
    // A disabled field gets its resting picture only.
    if (!options.enabled) continue;
    cases.push_back({n + "-hovered", 380, 110, build, [label](GalleryDriver& d) { d.hover(label, kField); }});
    // Focus comes from a click, so the pointer is still over the field in this picture. The frame
    // pumped before the clock moves lets the field react to the click first; the 200 ms then run
    // from that point.
    cases.push_back({n + "-focused", 380, 110, build, [label](GalleryDriver& d) {
                       d.click(label, kField);
                       d.embedder.pumpFrame();
                       d.embedder.advance(200ms);  // past the label's rise
                     }});
  }
  // A selection in the focused field.
  auto controller = std::make_shared<TextEditingController>("https://app.tarvik.example");
  // This case has a controller of its own, so the selection cannot show up in another picture.
  // Build and steps capture the same pointer, which is how the step reaches the field on screen.
  cases.push_back(
      {"text_field-selection", 380, 110,
       [controller] { return framed(textField(*controller, {.label = "URL Tarvik", .prefixIcon = "link"}), 320); },
       [controller](GalleryDriver& d) {
         d.click("URL Tarvik", kField);
         d.embedder.pumpFrame();
         d.embedder.advance(200ms);
         // Set after the click, as the click that gives focus may place a caret of its own. The
         // scheme prefix takes offsets 0 to 7, so 8 to 13 covers the five characters "app.t".
         controller->setSelection({8, 13});
       }});
}

void addCheckCases(std::vector<GalleryCase>& cases) {
  const std::string title = "Je confirme que cet appareil est autorisé pour ce projet.";
  // Takes the initial tick and whether the row is enabled, and returns the build function. The
  // inner [=] copies both, as it outlives this call.
  auto row = [](bool initial, bool enabled) { return [=] { return framed(tickable(true, initial, enabled), 460); }; };
  cases.push_back({"check_box_row", 520, 120, row(false, true)});
  // Starts unticked and is ticked by a real click, so the picture also passes through onChanged
  // and setState. The pointer then leaves, otherwise the hover look would be mixed into the
  // checked one.
  cases.push_back({"check_box_row-checked", 520, 120, row(false, true), [title](GalleryDriver& d) {
                     d.click(title, kCheckBox);
                     d.embedder.pointerLeave();
                   }});
  cases.push_back(
      {"check_box_row-hovered", 520, 120, row(false, true), [title](GalleryDriver& d) { d.hover(title, kCheckBox); }});
  // Starts ticked and is held down without a release, so no click is completed.
  cases.push_back(
      {"check_box_row-pressed", 520, 120, row(true, true), [title](GalleryDriver& d) { d.press(title, kCheckBox); }});
  cases.push_back({"check_box_row-focused", 520, 120, row(true, true), [](GalleryDriver& d) { d.tab(); }});
  cases.push_back({"check_box_row-disabled", 520, 120, row(true, false)});

  // Same helper for the bare box. Its width of 40 plus twice 24 of padding makes 88, inside the
  // 100-wide window.
  auto box = [](bool initial, bool enabled) { return [=] { return framed(tickable(false, initial, enabled), 40); }; };
  cases.push_back({"check_box", 100, 90, box(false, true)});
  cases.push_back({"check_box-checked", 100, 90, box(true, true)});
  cases.push_back(
      {"check_box-hovered", 100, 90, box(false, true), [](GalleryDriver& d) { d.hover("Box", kCheckBox); }});
  cases.push_back({"check_box-focused", 100, 90, box(true, true), [](GalleryDriver& d) { d.tab(); }});
  // This one is disabled while ticked and the next while clear, because the two look different.
  cases.push_back({"check_box-disabled", 100, 90, box(true, false)});
  cases.push_back({"check_box-disabled_clear", 100, 90, box(false, false)});
}

// Both rows carry the same text, so the icon and its colour are all that tells a passed check from
// a warning. Used by the list_rows-dense picture and by the status card of samplePage.
ComponentRef checkRows() {
  const struct {
    bool ok;
    const char* name;
    const char* detail;
  } rows[] = {{true, "Connexion TLS", "HTTPS vérifié · Endpoint configuré pour la synchronisation"},
              {false, "Connexion TLS", "HTTPS vérifié · Endpoint configuré pour la synchronisation"}};
  Children children;
  for (const auto& r : rows) {
    children.push_back(listRow({
        .leading = r.ok ? icon("check_circle_outline", {.color = Color(0xFF12A66A)})
                        : icon("warning_amber", {.style = IconStyle::Round, .color = Color(0xFFC88313)}),
        .title = r.name,
        .subtitle = r.detail,
        .titleStyle = {.weight = 700},
        .density = ListDensity::Dense,
        .padding = {},
    }));
  }
  // Stretch gives each row the full width of the column, not just the width of its text.
  return column(std::move(children), {.cross = CrossAxisAlignment::Stretch});
}

// Needs a builder because the icon takes its colour from the theme in force where the brand is
// placed. The 20 icon centred in the 32 square leaves 6 on each side.
ComponentRef brand() {
  return builder([](BuildPlace& context) {
    const Theme& theme = Theme::of(context);
    return row(
        {sizedBox(
             32, 32,
             decoratedBox({.color = Color(0xFFE0F6FA), .radius = 8},
                          center(icon("verified_user",
                                      {.style = IconStyle::Outlined, .size = 20.f, .color = theme.colors.primary})))),
         column({text("Tarvik", {.weight = 800, .size = 18.f}),
                 text("LOCAL AGENT", {.size = 10.f, .letterSpacing = 1.5f, .color = Color(0xFF6B7A90)})})},
        {.cross = CrossAxisAlignment::Center, .gap = 10});
  });
}

// These pictures have no steps: the components are shown as first built.
void addDisplayCases(std::vector<GalleryCase>& cases) {
  cases.push_back({"chip", 360, 80, [] {
                     return framed(
                         row({chip({.label = "Hors ligne", .icon = "cloud_off", .iconColor = Color(0xFF9AA8B9)}),
                              chip({.label = "En ligne", .icon = "cloud_done", .iconColor = Color(0xFF09895A)})},
                             {.gap = 12}),
                         320);
                   }});
  cases.push_back({"list_rows-dense", 460, 190, [] { return framed(checkRows(), 400); }});
  cases.push_back({"divider", 360, 80, [] { return framed(divider()); }});
  // The white is 86% opaque, so some of the page background shows through. samplePage repeats
  // these card options, so a change of look has to be made there as well.
  cases.push_back({"card", 420, 220, [] {
                     return framed(
                         card(column({text("Connexion au workspace", {.weight = 800, .size = 17.f}),
                                      text("Un panneau : fond blanc, coins arrondis, bord fin, ombre douce.")},
                                     {.gap = 12}),
                              {.color = Color(0xFFFFFFFF).withOpacity(0.86f),
                               .radius = 18,
                               .borderColor = Color(0xFFE3EAF2),
                               .borderWidth = 1,
                               .shadows = std::vector<BoxShadow>{{Color(0x14102C50), {0, 10}, 30, 0}},
                               .padding = EdgeInsets::all(20)}),
                         360);
                   }});
  cases.push_back({"icons", 420, 150, [] {
                     const char* names[] = {"cloud_done",          "key",           "lock_outline",
                                            "play_circle_outline", "warning_amber", "desktop_windows"};
                     Children lines;
                     // One line per style with the names in the same order, so a column shows one
                     // icon in three styles: 3 lines of 6, or 18 icons.
                     for (IconStyle style : {IconStyle::Regular, IconStyle::Outlined, IconStyle::Round}) {
                       Children line;
                       for (const char* name : names) line.push_back(icon(name, {.style = style}));
                       lines.push_back(row(std::move(line), {.gap = 16}));
                     }
                     return framed(column(std::move(lines), {.gap = 8}), 360);
                   }});
}

// Builds a whole page from the components shown singly elsewhere. The elevation travels in the
// theme, while the text controllers come from the caller, who decides which pages share them.
ComponentRef samplePage(float elevation, std::shared_ptr<TextEditingController> url,
                        std::shared_ptr<TextEditingController> token) {
  Theme theme = galleryTheme();
  theme.appBar.elevation = elevation;
  // The shared pointers are captured by value because the fields use the controllers for as long
  // as the page is on screen.
  ComponentRef home = builder([url, token](BuildPlace&) {
    ComponentRef connection = card(column({text("Connexion au workspace", {.weight = 800, .size = 17.f}),
                                           textField(*url, {.label = "URL Tarvik", .prefixIcon = "link"}),
                                           textField(*token, {.label = "Jeton d’enrôlement",
                                                              .hint = "ta_agent_…",
                                                              .prefixIcon = "key",
                                                              .prefixIconStyle = IconStyle::Outlined,
                                                              .obscured = true}),
                                           tickable(true)},
                                          {.cross = CrossAxisAlignment::Stretch, .gap = 14}),
                                   {.color = Color(0xFFFFFFFF).withOpacity(0.86f),
                                    .radius = 18,
                                    .borderColor = Color(0xFFE3EAF2),
                                    .borderWidth = 1,
                                    .shadows = std::vector<BoxShadow>{{Color(0x14102C50), {0, 10}, 30, 0}},
                                    .padding = EdgeInsets::all(20)});
    ComponentRef status =
        card(column({text("État de l’agent", {.weight = 800, .size = 17.f}), checkRows(), divider(),
                     outlinedButton({.label = "Synchroniser avec Tarvik",
                                     .icon = "cloud_upload",
                                     .iconStyle = IconStyle::Outlined,
                                     .onPressed = [] {},
                                     .width = ButtonWidth::Full}),
                     builder([](BuildPlace& c) {
                       // Looked up through the inner builder's own place, inside the page, and not
                       // that of the builder around it. The button's handler keeps a reference, so
                       // the host must live at least as long as the button.
                       Messenger& messenger = MessageHost::of(c);
                       // addPageCases clicks this button by its label, so the text must match
                       // there.
                       return filledButton({.label = "Traiter le prochain job signé",
                                            .icon = "play_circle_outline",
                                            .onPressed = [&messenger] { messenger.show("Synchronisation terminée."); },
                                            .width = ButtonWidth::Full});
                     })},
                    {.cross = CrossAxisAlignment::Stretch, .gap = 10}),
             {.color = Color(0xFFFFFFFF).withOpacity(0.86f),
              .radius = 18,
              .borderColor = Color(0xFFE3EAF2),
              .borderWidth = 1,
              .shadows = std::vector<BoxShadow>{{Color(0x14102C50), {0, 10}, 30, 0}},
              .padding = EdgeInsets::all(20)});
    // The 980 limit is not reached in the 720-wide page pictures; it would only hold the content
    // back in a wider window.
    return page({.appBar = appBar(
                     {.leading = brand(),
                      .actions = {chip({.label = "Hors ligne", .icon = "cloud_off", .iconColor = Color(0xFF9AA8B9)})}}),
                 .body = scrollView(centerHorizontally(maxWidth(
                     980, padding({22, 28, 22, 42},
                                  column({text("Agent local", {.weight = 800, .size = 28.f}), connection, status},
                                         {.cross = CrossAxisAlignment::Stretch, .gap = 16})))))});
  });
  return appFrame({.title = "Tarvik Agent", .theme = theme, .home = home});
}

// The four pages share both controllers. That works because no step types into them: a step that
// did would change the pages drawn after it.
void addPageCases(std::vector<GalleryCase>& cases) {
  auto url = std::make_shared<TextEditingController>("https://app.tarvik.example");
  auto token = std::make_shared<TextEditingController>();
  cases.push_back({"page", 720, 900, [=] { return samplePage(0, url, token); }});
  // A height of 300 is enough here, as only the app bar differs from the first page.
  cases.push_back({"page-app_bar_elevation_3", 720, 300, [=] { return samplePage(3, url, token); }});
  cases.push_back({"page-message", 720, 900, [=] { return samplePage(0, url, token); },
                   [](GalleryDriver& d) {
                     d.click("Traiter le prochain job signé", kButton);
                     d.embedder.pumpFrame();
                     d.embedder.advance(1s);  // faded in and showing
                   }});
  cases.push_back({"page-message_fading_in", 720, 900, [=] { return samplePage(0, url, token); },
                   [](GalleryDriver& d) {
                     d.click("Traiter le prochain job signé", kButton);
                     d.embedder.pumpFrame();
                     // A fifth of the fade, so the message is caught while still partly
                     // transparent. Being computed from kFadeIn, the moment follows when the
                     // fade's length changes.
                     d.embedder.advance(std::chrono::milliseconds(MessageHost::kFadeIn) / 5);
                   }});
}

}  // namespace

// The order here is the order in which the pictures are written. Names must be unique across all
// the groups, since each becomes a file name and a repeated one would overwrite the earlier
// picture.
std::vector<GalleryCase> galleryCases() {
  std::vector<GalleryCase> cases;
  addButtonCases(cases);
  addFieldCases(cases);
  addCheckCases(cases);
  addDisplayCases(cases);
  addPageCases(cases);
  return cases;
}

}  // namespace tools::gallery
