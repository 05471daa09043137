#include <embedder/system_settings_reader.h>

#include <algorithm>
#include <cwchar>

namespace engine::embedder {

uint32_t argbOf(COLORREF color) {
  return 0xFF000000u | (static_cast<uint32_t>(GetRValue(color)) << 16) |
         (static_cast<uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
}

namespace {

bool underWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Wine's SystemParametersInfo answers SPI_GETHIGHCONTRAST with the flag always off; the theme a
// Wine user sets lives where Windows keeps it too, in the registry, as the flags in decimal.
bool contrastFlagInRegistry() {
  wchar_t text[16] = {};
  DWORD bytes = sizeof(text) - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Accessibility\\HighContrast", L"Flags", RRF_RT_REG_SZ, nullptr,
                   text, &bytes) != ERROR_SUCCESS) {
    return false;
  }
  return (wcstoul(text, nullptr, 10) & HCF_HIGHCONTRASTON) != 0;
}

}  // namespace

int32_t readSystemSettings(EngineSystemSettings* out) {
  if (!out) return 1;
  EngineSystemSettings settings{};
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof(contrast);
  if (SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0)) {
    settings.highContrast = (contrast.dwFlags & HCF_HIGHCONTRASTON) ? 1 : 0;
  }
  if (!settings.highContrast && underWine()) settings.highContrast = contrastFlagInRegistry() ? 1 : 0;
  const int indices[ENGINE_SYSTEM_COLOR_COUNT] = {COLOR_WINDOW,  COLOR_WINDOWTEXT, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT,
                                                  COLOR_BTNFACE, COLOR_BTNTEXT,    COLOR_GRAYTEXT,  COLOR_HOTLIGHT};
  for (int i = 0; i < ENGINE_SYSTEM_COLOR_COUNT; ++i) settings.colors[i] = argbOf(GetSysColor(indices[i]));
  // INFINITE is the "no blink" the user can choose; 0 means the call failed, which keeps ours.
  const UINT blink = GetCaretBlinkTime();
  settings.caretBlinkMillis = blink == INFINITE ? 0 : blink == 0 ? 500 : static_cast<int32_t>(blink);
  DWORD width = 1;
  if (!SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &width, 0)) width = 1;
  settings.caretWidth = static_cast<int32_t>(std::clamp<DWORD>(width, 1, 20));
  *out = settings;
  return 0;
}

bool announcesSettingsChange(UINT message) {
  return message == WM_SETTINGCHANGE || message == WM_SYSCOLORCHANGE || message == WM_THEMECHANGED;
}

}  // namespace engine::embedder
