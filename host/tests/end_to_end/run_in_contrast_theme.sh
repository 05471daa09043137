#!/bin/sh
# Runs a test program under Wine with a black contrast theme set in the prefix's registry, as a
# user's contrast theme is kept: the flags of the accessibility key, and the system colours,
# which Wine reads when its processes start:
#   run_in_contrast_theme.sh PREFIX PROGRAM [ARGUMENTS...]
set -eu
prefix="$1"
shift
root="$(cd "$(dirname "$0")/../../.." && pwd)"
export TARVIK_WINEPREFIX="$prefix"
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  "$root/tools/wine-run" wineboot -i >/dev/null 2>&1 || true
fi
reg() {
  "$root/tools/wine-run" reg add "$1" /v "$2" /t REG_SZ /d "$3" /f >/dev/null 2>&1
}
# HCF_AVAILABLE | HCF_HIGHCONTRASTON and the rest of what Windows sets with a theme.
reg 'HKCU\Control Panel\Accessibility\HighContrast' Flags 127
colors='HKCU\Control Panel\Colors'
reg "$colors" Window "0 0 0"
reg "$colors" WindowText "255 255 255"
reg "$colors" Highlight "26 235 255"
reg "$colors" HighlightText "0 0 0"
reg "$colors" ButtonFace "0 0 0"
reg "$colors" ButtonText "255 255 255"
reg "$colors" GrayText "63 242 63"
reg "$colors" HotTrackingColor "255 255 0"
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
status=0
"$root/tools/wine-run" "$@" || status=$?
wineserver -k 2>/dev/null || true
exit "$status"
