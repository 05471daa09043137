// Material benchmarks at 1920 × 1080 device pixels, scale 1.5, on a form like the agent's (an
// app bar, two cards with four outlined fields, a check-box row, list rows and buttons): a
// keystroke in a focused text field until the frame that shows it has been presented, which
// must stay within one frame time (16.7 ms), and a steady frame of the same screen beside it.
//
// Each reports heap allocations per iteration beside its time.
#include "allocation_counter.h"
#include "headless_app_bench.h"

#include <app.h>
#include <components/app_bar.h>
#include <components/app_frame.h>
#include <components/button.h>
#include <components/card.h>
#include <components/check_box_row.h>
#include <components/chip.h>
#include <components/divider.h>
#include <components/list_row.h>
#include <components/page.h>
#include <components/text_field.h>

#include <align.h>
#include <constrained_box.h>
#include <flex.h>
#include <icon.h>
#include <padding.h>
#include <scroll_view.h>
#include <text.h>

#include <headless_loop.h>

#include <benchmark/benchmark.h>

namespace engine::material {
namespace {



Theme benchTheme() {
  Theme theme = Theme::fromSeed(gfx::Color(0xFF0CA6C7));
  theme.pageBackground = gfx::Color(0xFFF7FAFE);
  theme.appBar = {gfx::Color(0xFFFFFFFF), gfx::Color(0xFF102C50), 0};
  return theme;
}

struct Form {
  ui::TextEditingController url{"https://app.tarvik.example"};
  ui::TextEditingController token{"ta_agent_0123456789"};
  ui::TextEditingController secret;
  ui::TextEditingController region{"default"};
};

ui::ComponentRef screen(Form& form) {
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
  ui::ComponentRef connection = card(
      ui::column(
          {ui::text("Connexion au workspace", {.weight = 800, .size = 17.f}),
           textField(form.url, {.label = "URL Tarvik", .prefixIcon = "link", .autofocus = true}),
           textField(form.token, {.label = "Jeton d’enrôlement", .prefixIcon = "key", .obscured = true}),
           textField(form.secret, {.label = "Secret du scope signé", .prefixIcon = "lock_outline", .obscured = true}),
           textField(form.region, {.label = "Région d’exécution", .prefixIcon = "public"}),
           checkBoxRow({.value = true,
                        .onChanged = [](bool) {},
                        .title = "Je confirme que cet appareil est autorisé pour ce projet.",
                        .subtitle = "Les contrôles sont locaux, bornés et en lecture seule.",
                        .density = ListDensity::Dense,
                        .padding = {}})},
          {.cross = ui::CrossAxisAlignment::Stretch, .gap = 14}),
      panel);
  ui::ComponentRef checks = card(
      ui::column(
          {ui::text("Contrôles locaux", {.weight = 800, .size = 17.f}),
           ui::column(std::move(rows), {.cross = ui::CrossAxisAlignment::Stretch}), divider(),
           outlinedButton({.label = "Synchroniser avec Tarvik",
                           .icon = "cloud_upload",
                           .onPressed = [] {},
                           .width = ButtonWidth::Full}),
           filledButton(
               {.label = "Lancer les contrôles", .icon = "radar", .onPressed = [] {}, .width = ButtonWidth::Full})},
          {.cross = ui::CrossAxisAlignment::Stretch, .gap = 10}),
      panel);
  ui::ComponentRef body = ui::scrollView(ui::centerHorizontally(ui::maxWidth(
      980, ui::padding({22, 28, 22, 42},
                       ui::column({ui::text("Agent local", {.weight = 800, .size = 28.f}), connection, checks},
                                  {.cross = ui::CrossAxisAlignment::Stretch, .gap = 16})))));
  return appFrame({.title = "Tarvik Agent",
                   .theme = benchTheme(),
                   .home = page({.appBar = appBar({.title = ui::text("Tarvik"),
                                                   .actions = {chip({.label = "Hors ligne", .icon = "cloud_off"})}}),
                                 .body = body})});
}

// The form, with the label's rise on focus over before measuring starts.
struct BenchUi : bench::HeadlessAppBench {
  explicit BenchUi(Form& form) : HeadlessAppBench(screen(form)) {
    headless.embedder.advance(std::chrono::milliseconds(300));
    headless.embedder.pumpFrame(true);
  }
};

// A typed character (then a backspace, so the text keeps its length) in the focused URL field,
// until the frame that shows it has been presented.
void BM_MaterialKeystrokeToFrame1080p(benchmark::State& state) {
  Form form;
  BenchUi ui(form);
  const std::size_t before = bench::allocationCount();
  ui.typeAndPresentEachIteration(state);
  bench::reportAllocationsSince(state, before);
  if (form.url.text().rfind("https://app.tarvik.example", 0) != 0) state.SkipWithError("the keys missed the field");
}
BENCHMARK(BM_MaterialKeystrokeToFrame1080p)->Unit(benchmark::kMillisecond);

// The same screen, unchanged, painted and presented.
void BM_MaterialSteadyFrame1080p(benchmark::State& state) {
  Form form;
  BenchUi ui(form);
  const std::size_t before = bench::allocationCount();
  for (auto _ : state) ui.headless.embedder.pumpFrame(true);
  bench::reportAllocationsSince(state, before);
}
BENCHMARK(BM_MaterialSteadyFrame1080p)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine::material
