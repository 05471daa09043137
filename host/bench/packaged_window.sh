# Sourced by the benchmark scripts that drive the packaged program under Wine and Xvfb.

# A new Wine prefix in the given folder, booted before the program starts, so that its set-up
# is not measured with the program.
fresh_wine_prefix() {
  export TARVIK_WINEPREFIX="$1"
  "$root/tools/wine-run" wineboot -i >/dev/null 2>&1 || true
  WINEPREFIX="$TARVIK_WINEPREFIX" wineserver -w || true
}

# Sets window to the program's visible top-level window, looking for up to a minute, and
# activates it so that keys go to it.
wait_for_window() {
  window=""
  for _ in $(seq 1 600); do
    window="$(xdotool search --onlyvisible --name '^tarvik_agent$' 2>/dev/null | head -n 1 || true)"
    [[ -n "$window" ]] && break
    sleep 0.1
  done
  [[ -n "$window" ]] || { echo "no window" >&2; exit 1; }
  xdotool windowactivate --sync "$window" 2>/dev/null || true
}

# Prints the process id of the program started with `env MARKER …`: among the processes of
# that executable, the one whose environment holds the marker (several runs may share a
# machine, and Wine starts helper processes of its own).
marked_process() {
  local exe="$1" marker="$2" candidate found=""
  for candidate in $(ps -eo pid=,args= | awk -v exe="$exe" '$2 == exe { print $1 }'); do
    if tr '\0' '\n' <"/proc/$candidate/environ" 2>/dev/null | grep -qx "$marker"; then found="$candidate"; fi
  done
  echo "$found"
}
