// What the user set for themselves in Windows and the application follows: the contrast theme
// (SPI_GETHIGHCONTRAST) with the system colours it sets, the caret's blink time and width. Read
// afresh on each request: the system announces changes to top-level windows only
// (WM_SETTINGCHANGE, WM_SYSCOLORCHANGE), which the host hands to the engine first.
#pragma once

#include <abi/engine_app_abi.h>

#include <windows.h>

namespace engine::embedder {

// Fills out in; returns 0.
int32_t readSystemSettings(EngineSystemSettings* out);
// Whether a top-level window's message may mean that the settings changed.
bool announcesSettingsChange(UINT message);
// A COLORREF (0x00BBGGRR) as opaque 0xAARRGGBB.
uint32_t argbOf(COLORREF color);

}  // namespace engine::embedder
