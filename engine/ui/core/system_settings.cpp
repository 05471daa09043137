#include <ui/core/system_settings.h>

#include <algorithm>

namespace engine::ui {

SystemSettings SystemSettings::read(const EngineServices& services) {
  SystemSettings settings;
  EngineSystemSettings given{};
  if (services.systemSettings(services.context, &given) != 0) return settings;
  settings.highContrast = given.highContrast != 0;
  SystemColors& c = settings.colors;
  gfx::Color* slots[ENGINE_SYSTEM_COLOR_COUNT] = {&c.window,     &c.windowText, &c.highlight, &c.highlightText,
                                                  &c.buttonFace, &c.buttonText, &c.grayText,  &c.hotLight};
  // Opaque whatever was sent: a contrast theme's colours are never blended.
  for (int i = 0; i < ENGINE_SYSTEM_COLOR_COUNT; ++i) *slots[i] = gfx::Color(given.colors[i] | 0xFF000000u);
  settings.caretBlinkHalfPeriod = std::chrono::milliseconds(std::max(0, given.caretBlinkMillis));
  // A thicker caret than ours is followed; the system's usual single pixel is thinner than the
  // field's own caret, which stays.
  settings.caretWidth = std::max(settings.caretWidth, static_cast<float>(given.caretWidth));
  return settings;
}

}  // namespace engine::ui
