#!/bin/sh
# Where the memory of the packaged tarvik_agent.exe and of the bare window goes, once each
# window is shown, under Wine and Xvfb (memory_map.py says how it is counted).
#   host/bench/run_memory_map.sh          (PROGRAM=path/to/tarvik_agent.exe for another build)
# Needs build/package (./x package) and build/windows/host/bare_window.exe (run_startup_bench.sh).
set -eu
root="$(cd "$(dirname "$0")/../.." && pwd)"
export TARVIK_WINEPREFIX="${TARVIK_WINEPREFIX:-$root/build/windows/wineprefix}"
program="${PROGRAM:-$root/build/package/tarvik_agent/tarvik_agent.exe}"
bare="$root/build/windows/host/bare_window.exe"
for exe in "$program" "$bare"; do
  [ -f "$exe" ] || { echo "missing $exe" >&2; exit 1; }
done
xvfb-run -a -s "-screen 0 1920x1080x24" sh -c '
  root="$1"; shift
  for exe in "$@"; do
    "$root/tools/wine-run" "$exe" &
    starter=$!
    window=""
    for _ in $(seq 1 600); do
      window="$(xdotool search --onlyvisible --name "^tarvik_agent\$" 2>/dev/null | head -n 1 || true)"
      [ -n "$window" ] && break
      sleep 0.1
    done
    [ -n "$window" ] || { echo "no window from $exe" >&2; exit 1; }
    # The first frame presented, the window settled.
    sleep 2
    # The Wine process of this program: the one whose command line is the program alone.
    pid="$(ps -eo pid=,args= | awk -v exe="$exe" '"'"'$2 == exe && NF == 2 { print $1 }'"'"' | tail -n 1)"
    [ -n "$pid" ] || { echo "no Wine process for $exe" >&2; exit 1; }
    python3 "$root/host/bench/memory_map.py" "$pid"
    xdotool key --window "$window" alt+F4 2>/dev/null || true
    wait "$starter" || true
  done
' sh "$root" "$program" "$bare"
