#!/bin/sh
# Runs a Windows test program in a new Wine prefix, made for this run and nothing else:
#   run_in_fresh_prefix.sh PREFIX PROGRAM [ARGUMENTS...]
# The installer tests install, upgrade and remove for the prefix's user; whatever an earlier run
# left behind would change what they see.
set -eu
prefix="$1"
shift
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko prompts; and no menu entries: Wine's menu builder would copy the installed
# Start-menu shortcut into the Linux desktop's menus.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
mkdir -p "$(dirname "$prefix")"
wineserver -k 2>/dev/null || true
rm -rf "$prefix"
mkdir -p "$prefix"
wineboot -i >/dev/null 2>&1 || true
wineserver -w 2>/dev/null || true
status=0
wine "$@" || status=$?
wineserver -k 2>/dev/null || true
exit "$status"
