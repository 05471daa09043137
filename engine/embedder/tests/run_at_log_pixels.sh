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
. "$root/tools/wine_test_prefix.sh"
use_wine_prefix "$prefix"
wine_reg_add 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD "$dpi"
export EMBEDDER_EXPECTED_DPI="$dpi"
run_in_wine_prefix "$@"
