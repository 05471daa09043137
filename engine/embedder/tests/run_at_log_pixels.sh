#!/bin/sh
# Runs a window test program under Wine at a given system DPI:
#   run_at_log_pixels.sh DPI PREFIX PROGRAM [ARGUMENTS...]
# Wine reads LogPixels once, when its display driver starts with the wineserver, so the value is
# set in a prefix of its own (the shared one may be running other tests at 96) and the server is
# restarted before the program runs.
set -eu
dpi="$1"
prefix="$2"
shift 2
root="$(cd "$(dirname "$0")/../../.." && pwd)"
export TARVIK_WINEPREFIX="$prefix"
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  "$root/tools/wine-run" wineboot -i >/dev/null 2>&1 || true
fi
"$root/tools/wine-run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
status=0
EMBEDDER_EXPECTED_DPI="$dpi" "$root/tools/wine-run" "$@" || status=$?
wineserver -k 2>/dev/null || true
exit "$status"
