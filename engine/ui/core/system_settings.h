// SystemSettings: what the user set for themselves in the system and every component follows:
// a contrast theme and its colours, the caret's blink time and width.
//
// Read from the embedder's services when the UI starts and again each time the embedder says
// they changed; an embedder without them leaves the toolkit's own look and caret.
#pragma once

#include <abi/engine_app_abi.h>
#include <graphics/color.h>

#include <chrono>

namespace engine::ui {

// The system colours that a contrast theme sets, each for its purpose.
struct SystemColors {
  gfx::Color window{0xFFFFFFFF};
  gfx::Color windowText{0xFF000000};
  gfx::Color highlight{0xFF0078D7};
  gfx::Color highlightText{0xFFFFFFFF};
  gfx::Color buttonFace{0xFFF0F0F0};
  gfx::Color buttonText{0xFF000000};
  gfx::Color grayText{0xFF6D6D6D};
  gfx::Color hotLight{0xFF0066CC};
  friend bool operator==(const SystemColors&, const SystemColors&) = default;
};

struct SystemSettings {
  // While on, the screen draws with the system colours only, with visible edges.
  bool highContrast = false;
  SystemColors colors;
  // The caret shows this long, then hides as long; zero: it does not blink.
  std::chrono::milliseconds caretBlinkHalfPeriod{500};
  float caretWidth = 2;  // logical pixels

  // What the embedder says, or these defaults where it says nothing.
  static SystemSettings read(const EngineServices& services);
  friend bool operator==(const SystemSettings&, const SystemSettings&) = default;
};

}  // namespace engine::ui
