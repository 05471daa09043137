/*
 * Assembles a complete application screen from the material components, so that it can be driven
 * as one realistic form. The entry function wraps the page in a frame carrying the theme, and the
 * page's state rebuilds both cards from the caller's text controllers. Typed text therefore lives
 * in the caller's object, while the check box's value lives in the state. The page looks up its
 * messenger from the place where it is built, so it has to stand beneath a message host.
 */
#include <material/testing/agent_like_form.h>

#include <material/components/app_bar.h>
#include <material/components/app_frame.h>
#include <material/components/button.h>
#include <material/components/card.h>
#include <material/components/check_box_row.h>
#include <material/components/chip.h>
#include <material/components/divider.h>
#include <material/components/list_row.h>
#include <material/components/message_host.h>
#include <material/components/page.h>
#include <material/components/text_field.h>

#include <ui/core/stateful_component.h>
#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/flex.h>
#include <ui/layout/padding.h>
#include <ui/painting/icon.h>
#include <ui/painting/text.h>
#include <ui/scrolling/scroll_view.h>

#include <string>
#include <vector>

namespace engine::material::testing {

namespace {

class FormPage final : public ui::StatefulComponent {
 public:
  explicit FormPage(AgentLikeFields& fields) : fields(fields) {}
  std::unique_ptr<ui::StateBase> createState() const override;
  // A reference, not a copy: the text fields edit these controllers directly, and the object must
  // outlive the page.
  AgentLikeFields& fields;
};

class FormPageState final : public ui::State<FormPage> {
 public:
  ui::ComponentRef build(ui::BuildPlace& context) override {
    AgentLikeFields& f = component().fields;
    // The outlined button's callback keeps this reference after the build has returned, so the
    // messenger must live as long as the button can be pressed.
    Messenger& messenger = MessageHost::of(context);
    // Shared by both cards. The white is 86% opaque, so some of the page's tint shows through; the
    // shadow is the app bar's dark blue at alpha 0x14, which is 20 of 255 or about 8%.
    const CardStyle panel{.color = gfx::Color(0xFFFFFFFF).withOpacity(0.86f),
                          .radius = 18,
                          .borderColor = gfx::Color(0xFFE3EAF2),
                          .borderWidth = 1,
                          .shadows = std::vector<ui::BoxShadow>{{gfx::Color(0x14102C50), {0, 10}, 30, 0}},
                          .padding = ui::EdgeInsets::all(20)};
    ui::Children rows;
    for (int i = 0; i < 5; ++i) {
      rows.push_back(listRow({.leading = ui::icon("check_circle_outline", {.color = gfx::Color(0xFF12A66A)}),
                              .title = "Contrôle " + std::to_string(i),
                              .subtitle = "Valeur · détail du contrôle local",
                              .titleStyle = {.weight = 700},
                              .density = ListDensity::Dense,
                              .padding = {}}));
    }
    // The secret field is given no starting text and no focus, so its label rests inside the box,
    // while the others start filled and show theirs floating. One screen thus draws the outline
    // both closed and with a gap.
    ui::ComponentRef connection = card(
        ui::column(
            {ui::text("Connexion au workspace", {.weight = 800, .size = 17.f}),
             textField(f.url, {.label = "URL Tarvik", .prefixIcon = "link", .autofocus = true}),
             textField(f.token, {.label = "Jeton d’enrôlement", .prefixIcon = "key", .obscured = true}),
             textField(f.secret, {.label = "Secret du scope signé", .prefixIcon = "lock_outline", .obscured = true}),
             textField(f.region, {.label = "Région d’exécution", .prefixIcon = "public"}),
             checkBoxRow({.value = confirmed_,
                          .onChanged = [this](bool value) { setState([&] { confirmed_ = value; }); },
                          .title = "Je confirme que cet appareil est autorisé pour ce projet.",
                          .subtitle = "Les contrôles sont locaux, bornés et en lecture seule.",
                          .density = ListDensity::Dense,
                          .padding = {}})},
            {.cross = ui::CrossAxisAlignment::Stretch, .gap = 14}),
        panel);
    // The rows are moved into this card, so the list cannot be used again afterwards. The filled
    // button's empty callback does nothing when pressed but still counts as an action, and a
    // button without one would be disabled.
    ui::ComponentRef checks = card(
        ui::column(
            {ui::text("Contrôles locaux", {.weight = 800, .size = 17.f}),
             ui::column(std::move(rows), {.cross = ui::CrossAxisAlignment::Stretch}), divider(),
             outlinedButton({.label = "Synchroniser avec Tarvik",
                             .icon = "cloud_upload",
                             .onPressed = [&messenger] { messenger.show(kAgentLikeMessage); },
                             .width = ButtonWidth::Full}),
             filledButton(
                 {.label = "Lancer les contrôles", .icon = "radar", .onPressed = [] {}, .width = ButtonWidth::Full})},
            {.cross = ui::CrossAxisAlignment::Stretch, .gap = 10}),
        panel);
    // The width limit lies outside the padding, so on a wide window the cards get 980 - 22 - 22 =
    // 936.
    ui::ComponentRef body = ui::scrollView(ui::centerHorizontally(ui::maxWidth(
        980, ui::padding({22, 28, 22, 42},
                         ui::column({ui::text("Agent local", {.weight = 800, .size = 28.f}), connection, checks},
                                    {.cross = ui::CrossAxisAlignment::Stretch, .gap = 16})))));
    return page({.appBar = appBar(
                     {.title = ui::text("Tarvik"), .actions = {chip({.label = "Hors ligne", .icon = "cloud_off"})}}),
                 .body = body});
  }

 private:
  // Kept in the state so that a tick survives rebuilds; the callback changes it inside setState,
  // which makes the row show the new value.
  bool confirmed_ = true;
};

std::unique_ptr<ui::StateBase> FormPage::createState() const { return std::make_unique<FormPageState>(); }

}  // namespace

Theme agentLikeTheme() {
  Theme theme = Theme::fromSeed(gfx::Color(0xFF0CA6C7));
  // Set after the scheme is derived from the seed, since these replace values the derived theme
  // already holds. The form's page names no background of its own and so picks this one up.
  theme.pageBackground = gfx::Color(0xFFF7FAFE);
  theme.appBar = {gfx::Color(0xFFFFFFFF), gfx::Color(0xFF102C50), 0};
  return theme;
}

ui::ComponentRef agentLikeForm(AgentLikeFields& fields) {
  return appFrame({.title = "Tarvik Agent", .theme = agentLikeTheme(), .home = ui::make<FormPage>(fields)});
}

}  // namespace engine::material::testing
