#include "window_placement.h"

#include <algorithm>

namespace host {

namespace {

// One axis: the span keeps its length up to the room there is, and moves in from whichever
// side it overhangs.
void FitSpan(LONG& start, LONG& end, LONG roomStart, LONG roomEnd) {
  const LONG length = std::min(end - start, roomEnd - roomStart);
  start = std::clamp(start, roomStart, roomEnd - length);
  end = start + length;
}

}  // namespace

RECT FitToWorkArea(const RECT& wanted, const RECT& workArea) {
  RECT fitted = wanted;
  FitSpan(fitted.left, fitted.right, workArea.left, workArea.right);
  FitSpan(fitted.top, fitted.bottom, workArea.top, workArea.bottom);
  return fitted;
}

RECT WorkAreaFor(const RECT& rectangle) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoW(MonitorFromRect(&rectangle, MONITOR_DEFAULTTONEAREST), &info)) return rectangle;
  return info.rcWork;
}

SIZE MinimumWindowSize(UINT dpi) {
  return {MulDiv(kMinimumWindowSize.cx, static_cast<int>(dpi), 96),
          MulDiv(kMinimumWindowSize.cy, static_cast<int>(dpi), 96)};
}

}  // namespace host
