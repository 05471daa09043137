/*
 * Draws a page with an app bar, a heading and a grid of panels, all from constant tables of text
 * and icons. Painting first compares the requested size with the one last laid out, and only on a
 * difference recomputes the frames, paragraphs and icon faces. The drawing steps then read that
 * stored state, so they depend on layout having run. Everything is measured in logical units, and
 * each layer is painted over the one before it.
 */
#include "demo_scene.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tools {

namespace {

using engine::gfx::Color;
using engine::gfx::Point;
using engine::gfx::Rect;
using engine::text::TextStyle;

constexpr Color kPage{0xFFF7FAFE};
constexpr Color kInk{0xFF102C50};
constexpr Color kGrey{0xFF5B6B7F};
constexpr Color kAccent{0xFF0CA6C7};
constexpr Color kCard{0xDBFFFFFF};  // white at 86 %
constexpr Color kBorder{0xFFE1E8F0};
constexpr Color kShadow{0x1F0B2545};
constexpr float kAppBarHeight = 64;
constexpr float kMargin = 22;
constexpr float kGap = 16;

// The code point has meaning only in the font family named beside it, so change the two together.
struct PanelText {
  std::string_view title;
  std::string_view iconFamily;
  char32_t icon;
  Color iconColor;
};

// Code points from the icon fonts' own map (codepoints.txt): verified_user, desktop_windows,
// cloud_done, warning_amber (round style), check_circle_outline, radar, cloud_upload,
// play_circle_outline, lock_outline, public.
constexpr std::array<PanelText, DemoScene::kPanels> kPanelTexts{{
    {"Contrôles locaux", "Material Icons Outlined", 0xE30C, kAccent},
    {"État de l’agent", "Material Icons", 0xE2BF, Color(0xFF09895A)},
    {"Analyse…", "Material Icons Round", 0xF083, Color(0xFFC88313)},
    {"Connexion au workspace", "Material Icons", 0xE157, kAccent},
    {"Identité de la plateforme", "Material Icons Outlined", 0xE8E8, kAccent},
    {"Connexion TLS", "Material Icons", 0xE92D, Color(0xFF12A66A)},
    {"Mode d’exécution", "Material Icons Outlined", 0xF04E, kAccent},
    {"Synchroniser avec Tarvik", "Material Icons Outlined", 0xE2C3, kAccent},
    {"Traiter le prochain job signé", "Material Icons", 0xE039, kAccent},
    {"Région d’exécution", "Material Icons", 0xE80B, kAccent},
}};

// Every panel shows these same lines.
constexpr std::array<std::string_view, DemoScene::kLinesPerPanel> kLines{
    "Windows · Agent Tarvik 10.0.19045",
    "HTTPS vérifié · Endpoint configuré pour la synchronisation",
    "Lecture seule · Aucune commande offensive ni modification système",
    "Préparé · Processus et version Windows prêts à remonter",
    "Confirmée · Validation utilisateur requise avant chaque synchronisation",
    "Dernière sync : 2025-03-07 14:05",
};

TextStyle style(float size, int weight) {
  TextStyle s;
  s.size = size;
  s.weight = weight;
  return s;
}

}  // namespace

// Panels and their lines get their final number here, since layout fills them by index and adds
// none.
DemoScene::DemoScene(engine::text::FontCollection& fonts) : fonts_(fonts), panels_(kPanels) {
  for (auto& panel : panels_) panel.lines.resize(kLinesPerPanel);
}

void DemoScene::layout(engine::gfx::Size size) {
  laidOutFor_ = size;
  brand_.layout(fonts_, "Tarvik", style(20, 800));
  heading_.layout(fonts_, "Agent local", style(30, 800));

  // Rows are rounded up: ten panels in 3 columns give (10 + 2) / 3 = 4. At 1280 × 720 there are 5
  // columns and 2 rows, so a panel is (1280 - 44 - 64) / 5 = 234.4 wide and (720 - 144 - 22 - 16)
  // / 2 = 269 high.
  const int columns = size.width > 1100 ? 5 : size.width > 700 ? 3 : 2;
  const int rows = (kPanels + columns - 1) / columns;
  const float top = kAppBarHeight + 80;
  const float width = (size.width - 2 * kMargin - kGap * (columns - 1)) / columns;
  // The floor of 180 keeps panels usable in a low window, where the grid then runs past the bottom
  // edge.
  const float height = std::max(180.f, (size.height - top - kMargin - kGap * (rows - 1)) / rows);
  const float textWidth = width - 40;

  for (int i = 0; i < kPanels; ++i) {
    Panel& panel = panels_[i];
    const PanelText& text = kPanelTexts[i];
    panel.frame = Rect{kMargin + (i % columns) * (width + kGap), top + (i / columns) * (height + kGap), width, height};
    // The narrower title ends 50 units before the panel's right edge, clear of the icon, which
    // starts 42 before it.
    panel.title.layout(fonts_, text.title, style(17, 800), textWidth - 30);
    for (int line = 0; line < kLinesPerPanel; ++line) {
      panel.lines[line].layout(fonts_, kLines[line], style(12, 400), textWidth);
    }
    panel.iconFace = fonts_.face(text.iconFamily, 400);
    panel.icon = text.icon;
  }
}

void DemoScene::paint(engine::gfx::Canvas& canvas, engine::gfx::Size size) {
  // The stored size starts at -1 by -1, so the first paint at a real size lays out before anything
  // is drawn.
  if (size.width != laidOutFor_.width || size.height != laidOutFor_.height) layout(size);
  canvas.clear(kPage);
  paintAppBar(canvas);
  painter_.drawParagraph(canvas, heading_, Point{kMargin, kAppBarHeight + 28}, kInk);
  for (const Panel& panel : panels_) paintPanel(canvas, panel);
}

void DemoScene::paintAppBar(engine::gfx::Canvas& canvas) {
  canvas.fillRect(Rect{0, 0, laidOutFor_.width, kAppBarHeight}, Color(0xFFFFFFFF));
  canvas.fillRoundedRect(Rect{16, 16, 32, 32}, 8, Color(0xFFE0F7FB));
  if (const auto* icons = fonts_.face("Material Icons Outlined", 400)) {
    // The icon of size 20 is offset by (32 - 20) / 2 = 6 from the corner of its 32-unit tile.
    painter_.drawCodePoint(canvas, *icons, 0xE8E8, 20, Point{22, 22}, kAccent);
  }
  painter_.drawParagraph(canvas, brand_, Point{58, 18}, kInk);
}

void DemoScene::paintPanel(engine::gfx::Canvas& canvas, const Panel& panel) {
  const Rect& f = panel.frame;
  // The shadow goes first because the card is translucent and is blended over it.
  canvas.drawShadow(f, 18, 12, Point{0, 6}, kShadow);
  canvas.fillRoundedRect(f, 18, kCard);
  canvas.strokeRoundedRect(f, 18, 1, kBorder);

  // Text that does not fit is cut at the frame. Without the matching restore, this clip would
  // still apply to the next panel.
  canvas.save();
  canvas.clipRect(f);
  if (panel.iconFace) {
    // The index into the text table comes from the panel's address, so the argument must be an
    // element of panels_ itself; a copy would make the subtraction undefined.
    painter_.drawCodePoint(canvas, *panel.iconFace, panel.icon, 22, Point{f.right() - 42, f.y + 18},
                           kPanelTexts[&panel - panels_.data()].iconColor);
  }
  float y = f.y + 20;
  painter_.drawParagraph(canvas, panel.title, Point{f.x + 20, y}, kInk);
  y += panel.title.height() + 10;
  for (const auto& line : panel.lines) {
    painter_.drawParagraph(canvas, line, Point{f.x + 20, y}, kGrey);
    // Advancing by the laid-out height lets a wrapped line push down those after it.
    y += line.height() + 4;
  }
  canvas.restore();
}

}  // namespace tools
