/*
 * Looks up a window's monitor, then reads the rate from that monitor's current mode.
 */
#include <embedder/display_refresh.h>

namespace engine::embedder {

HMONITOR monitorOf(HWND window) { return MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY); }

int refreshRateOf(HMONITOR monitor) {
  MONITORINFOEXW info{};
  // The EX size is what gets szDevice filled in.
  info.cbSize = sizeof(info);
  if (!monitor || !GetMonitorInfoW(monitor, &info)) return 0;
  DEVMODEW mode{};
  mode.dmSize = sizeof(mode);
  if (!EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode)) return 0;
  // A reported 1 passes through unchanged.
  return (mode.dmFields & DM_DISPLAYFREQUENCY) ? static_cast<int>(mode.dmDisplayFrequency) : 0;
}

}  // namespace engine::embedder
