// The agent screen: an app bar with the brand and the connection chip, and one page, centred
// and at most 980 wide, that scrolls as a whole: the heading, the connection panel, and the
// checks and status panels side by side when there is room, stacked otherwise. It shows the
// state and nothing else; the only state it writes is the authorisation.
#include "agent_home_state.h"
#include "agent_palette.h"

#include <material/components/app_bar.h>
#include <material/components/button.h>
#include <material/components/card.h>
#include <material/components/check_box_row.h>
#include <material/components/chip.h>
#include <material/components/divider.h>
#include <material/components/list_row.h>
#include <material/components/message_host.h>
#include <material/components/page.h>
#include <material/components/text_field.h>

#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/constraints_builder.h>
#include <ui/layout/flex.h>
#include <ui/layout/padding.h>
#include <ui/painting/decorated_box.h>
#include <ui/painting/icon.h>
#include <ui/painting/text.h>
#include <ui/scrolling/scroll_view.h>
#include <ui/semantics/semantics.h>

#include <cstdio>

namespace tarvik {

namespace ui = engine::ui;
namespace material = engine::material;
using engine::gfx::Color;

namespace {

using namespace palette;

// Above this width of the results area the two lower panels stand side by side.
constexpr float kSideBySideAbove = 720;
constexpr float kPageMaxWidth = 980;
// These margins lie inside the 980 limit, so the content is narrower than that, yet on a wide
// window still wide enough for the two lower panels to stand side by side.
constexpr ui::EdgeInsets kPageMargins{22, 28, 22, 42};
constexpr float kPanelGap = 16;

ui::ComponentRef panelTitle(std::string title) {
  return ui::semantics({.role = ui::SemanticsRole::Text, .headingLevel = 2},
                       ui::text(std::move(title), {.weight = 800, .size = 17.f, .color = kDarkText}));
}

// The line under the secret field, which the field names as its description.
constexpr const char* kSecretExplanation = "secret-explanation";

// The line height follows the size at 1.45 times, so the default 14 gives lines of 20.3 and the
// heading's 15 gives 21.75.
ui::ComponentRef greyText(std::string content, float size = 14) {
  return ui::text(std::move(content), {.size = size, .lineHeight = size * 1.45f, .color = kGreyText});
}

ui::ComponentRef verticalGap(float height) { return ui::sizedBox({}, height); }

ui::ComponentRef brand() {
  // A 20 icon centred in a 32 square leaves 6 free on each side.
  ui::ComponentRef mark = ui::decoratedBox(
      {.color = kBrandMark, .radius = 9},
      ui::sizedBox(
          32, 32,
          ui::center(ui::icon("verified_user", {.style = ui::IconStyle::Outlined, .size = 20.f, .color = kAccent}))));
  ui::ComponentRef name = ui::column(
      {ui::text("Tarvik", {.weight = 800, .size = 18.f, .lineHeight = 20.f, .color = kDarkText}),
       ui::text("LOCAL AGENT",
                {.weight = 700, .size = 9.5f, .lineHeight = 12.f, .letterSpacing = 1.6f, .color = kLightGreyText})},
      {.gap = 1});
  return ui::row({mark, name}, {.cross = ui::CrossAxisAlignment::Center, .gap = 12});
}

// The two states differ in words and icon as well as in colour, so the chip can be read without
// telling green from grey.
ui::ComponentRef connectionChip(bool online) {
  return online ? material::chip({.label = "En ligne", .icon = "cloud_done", .iconColor = kOnline})
                : material::chip({.label = "Hors ligne", .icon = "cloud_off", .iconColor = kOffline});
}

ui::ComponentRef checkRow(const LocalCheck& check) {
  ui::ComponentRef leading =
      check.ok ? ui::icon("check_circle_outline", {.color = kPassed, .semanticLabel = "Réussi"})
               : ui::icon("warning_amber",
                          {.style = ui::IconStyle::Round, .color = kWarning, .semanticLabel = "Avertissement"});
  // Read as one item: the name, the result, then the verdict the icon shows.
  const std::string reading =
      check.name + ", " + check.value + " · " + check.detail + ", " + (check.ok ? "réussi" : "avertissement");
  // For the execution mode check the label reads "Mode d’exécution, Lecture seule · Aucune
  // commande offensive ni modification système, réussi". The verdict is put into words because on
  // screen only the icon carries it.
  return ui::semantics({.role = ui::SemanticsRole::ListItem, .label = reading},
                       material::listRow({.leading = std::move(leading),
                                          .title = check.name,
                                          .subtitle = check.value + " · " + check.detail,
                                          .titleStyle = {.weight = 700, .color = kDarkText},
                                          .subtitleStyle = {.size = 12.5f, .color = kGreyText},
                                          .density = material::ListDensity::Dense,
                                          .padding = {}}));
}

// YYYY-MM-DD HH:MM, seconds cut off.
std::string lastSyncText(const std::optional<engine::io::LocalDateTime>& at) {
  // Empty means that no exchange has succeeded yet in the life of this state.
  if (!at) return "Jamais";
  char text[32];
  // 7 March 2025 at 9:05 gives "2025-03-07 09:05", 16 characters and the terminator in a buffer of
  // 32; snprintf would cut a longer text rather than write past the end.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", at->year, at->month, at->day, at->hour, at->minute);
  return text;
}

}  // namespace

ui::ComponentRef AgentHomeState::build(ui::BuildPlace& context) {
  messenger_ = &material::MessageHost::of(context);
  ui::ComponentRef content = ui::column(
      {ui::semantics({.role = ui::SemanticsRole::Text, .headingLevel = 1},
                     ui::text("Agent local", {.weight = 800, .size = 30.f, .color = kDarkText})),
       verticalGap(8),
       greyText("Reliez cet appareil à votre espace Tarvik pour contrôler sa posture et remonter uniquement les "
                "preuves autorisées.",
                15),
       verticalGap(22), connectionPanel(), verticalGap(kPanelGap), resultsArea()},
      {.cross = ui::CrossAxisAlignment::Stretch});
  ui::ComponentRef body =
      ui::scrollView(ui::centerHorizontally(ui::maxWidth(kPageMaxWidth, ui::padding(kPageMargins, content))));
  return material::page(
      {.appBar = material::appBar({.title = brand(), .actions = {connectionChip(online_)}}), .body = body});
}

ui::ComponentRef AgentHomeState::panel(std::string title, ui::Children content) {
  const material::CardStyle style{
      .color = kPanelFill,
      .radius = 18,
      .borderColor = kPanelBorder,
      .borderWidth = 1,
      .shadows = std::vector<ui::BoxShadow>{{Color(0x12102C50), {0, 8}, 24, 0}},
      .padding = ui::EdgeInsets::all(20),
  };
  return ui::semantics(
      {.role = ui::SemanticsRole::Group, .label = std::move(title)},
      material::card(ui::column(std::move(content), {.cross = ui::CrossAxisAlignment::Stretch, .gap = 14}), style));
}

ui::ComponentRef AgentHomeState::connectionPanel() {
  ui::ComponentRef secret = ui::column(
      {material::textField(*scopeSecretController_, {.label = "Secret du scope signé",
                                                     .hint = "TARVIK_SCOPE_SECRET",
                                                     .prefixIcon = "lock_outline",
                                                     .obscured = true,
                                                     .describedBy = kSecretExplanation}),
       ui::padding({4, 0, 4, 0},
                   ui::semantics({.role = ui::SemanticsRole::Text, .identifier = kSecretExplanation},
                                 greyText("Le secret reste en mémoire du worker et sert uniquement à vérifier la "
                                          "signature du job reçu.",
                                          12.5f)))},
      {.cross = ui::CrossAxisAlignment::Stretch, .gap = 6});
  return panel(
      "Connexion au workspace",
      {
          panelTitle("Connexion au workspace"),
          material::textField(*urlController_, {.label = "URL Tarvik", .prefixIcon = "link"}),
          material::textField(*tokenController_, {.label = "Jeton d’enrôlement",
                                                  .hint = kAgentTokenHint,
                                                  .prefixIcon = "key",
                                                  .prefixIconStyle = ui::IconStyle::Outlined,
                                                  .obscured = true}),
          secret,
          material::textField(*regionController_,
                              {.label = "Région d’exécution", .hint = "default / eu-west", .prefixIcon = "public"}),
          material::checkBoxRow({.value = authorized_,
                                 .onChanged = [this](bool value) { setState([&] { authorized_ = value; }); },
                                 .title = "Je confirme que cet appareil est autorisé pour ce projet.",
                                 .subtitle = "Les contrôles sont locaux, bornés et en lecture seule.",
                                 .titleStyle = {.color = kDarkText},
                                 .subtitleStyle = {.color = kGreyText},
                                 .density = material::ListDensity::Dense,
                                 .padding = {}}),
      });
}

ui::ComponentRef AgentHomeState::resultsArea() {
  // Decided again at every layout, so that resizing the window switches at once. Both
  // arrangements hold the same two keyed children of one kind, so that each panel keeps its
  // place in the tree when the window crosses the width: a focused button stays focused (and
  // Tab goes on from it) instead of being made anew. Stacked, the panels take no share of the
  // height and are as tall as their content.
  return ui::constraintsBuilder([this](ui::BuildPlace&, const ui::Constraints& limits) {
    const bool sideBySide = limits.maxWidth > kSideBySideAbove;
    const int share = sideBySide ? 1 : 0;
    ui::Children panels{ui::make<ui::Expanded>(checksPanel(), share, ui::FlexFit::Tight, ui::Key("checks")),
                        ui::make<ui::Expanded>(statusPanel(), share, ui::FlexFit::Tight, ui::Key("status"))};
    if (sideBySide) return ui::row(std::move(panels), {.cross = ui::CrossAxisAlignment::Start, .gap = kPanelGap});
    return ui::column(std::move(panels), {.cross = ui::CrossAxisAlignment::Stretch, .gap = kPanelGap});
  });
}

ui::ComponentRef AgentHomeState::checksPanel() {
  ui::ComponentRef results;
  if (checks_.empty()) {
    results = greyText("Aucun contrôle exécuté dans cette session.");
  } else {
    ui::Children rows;
    for (const LocalCheck& check : checks_) rows.push_back(checkRow(check));
    results = ui::semantics({.role = ui::SemanticsRole::List},
                            ui::column(std::move(rows), {.cross = ui::CrossAxisAlignment::Stretch}));
  }
  return panel(
      "Contrôles locaux",
      {
          ui::row({ui::expanded(panelTitle("Contrôles locaux")),
                   ui::icon("desktop_windows", {.style = ui::IconStyle::Outlined, .size = 22.f, .color = kAccent})}),
          results,
          material::filledButton(
              {.label = busy_ ? "Analyse…" : "Lancer les contrôles",
               .icon = "radar",
               .iconStyle = ui::IconStyle::Outlined,
               .onPressed = busy_ ? std::function<void()>() : [this] { start(&AgentHomeState::runChecks); },
               .width = material::ButtonWidth::Full}),
      });
}

ui::ComponentRef AgentHomeState::statusPanel() {
  return panel(
      "État de l’agent",
      {
          panelTitle("État de l’agent"),
          ui::column({statusLine("Plateforme", "Windows"), statusLine("Identifiant", deviceId()),
                      statusLine("Dernière sync", lastSyncText(lastSync_))},
                     {.cross = ui::CrossAxisAlignment::Stretch}),
          material::divider({.height = 1}),
          ui::semantics({.role = ui::SemanticsRole::Text, .liveRegion = true}, greyText(status_)),
          material::outlinedButton(
              {.label = "Synchroniser avec Tarvik",
               .icon = "cloud_upload",
               .iconStyle = ui::IconStyle::Outlined,
               .onPressed = busy_ ? std::function<void()>() : [this] { start(&AgentHomeState::sync); },
               .width = material::ButtonWidth::Full}),
          material::filledButton(
              {.label = busy_ ? "Worker en cours…" : "Traiter le prochain job signé",
               .icon = "play_circle_outline",
               .onPressed = busy_ ? std::function<void()>() : [this] { start(&AgentHomeState::runWorker); },
               .width = material::ButtonWidth::Full}),
          ui::text("Protection intégrée : aucune exploitation, aucun scan de ports, aucune modification du système.",
                   {.size = 12.f, .lineHeight = 17.f, .color = kLightGreyText}),
      });
}

// Only the value is expanded: the label takes the width it needs and the value is aligned right in
// what remains, so a long identifier does not push the label aside.
ui::ComponentRef AgentHomeState::statusLine(std::string label, std::string value) {
  return ui::padding({0, 0, 0, 8},
                     ui::row({ui::text(std::move(label), {.size = 13.f, .color = kGreyText}),
                              ui::expanded(ui::text(std::move(value), {.weight = 700, .size = 13.f, .color = kDarkText},
                                                    {.align = ui::TextAlign::Right}))},
                             {.cross = ui::CrossAxisAlignment::Start, .gap = 16}));
}

}  // namespace tarvik
