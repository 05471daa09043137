# Sourced by the scripts that run a test program under Wine in a prefix of its own, with
# registry values set first (a DPI, a contrast theme). Wine reads such values when its
# processes start, so the server is restarted between the values and the program.
#   use_wine_prefix PREFIX;  set values with wine_reg_add;  run_in_wine_prefix PROGRAM [ARGUMENTS...]

use_wine_prefix() {
  export TARVIK_WINEPREFIX="$1"
  export WINEPREFIX="$1"
  export WINEDEBUG=-all
  if [ ! -f "$1/system.reg" ]; then
    mkdir -p "$1"
    "$root/tools/wine-run" wineboot -i >/dev/null 2>&1 || true
  fi
}

# wine_reg_add KEY NAME TYPE DATA
wine_reg_add() {
  "$root/tools/wine-run" reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>&1
}

# Restarts the server, runs the program and ends with its exit status.
run_in_wine_prefix() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  status=0
  "$root/tools/wine-run" "$@" || status=$?
  wineserver -k 2>/dev/null || true
  exit "$status"
}
