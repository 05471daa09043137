#!/bin/sh
# The packaged tarvik_agent.exe against a bare Win32 window that paints a solid colour, under
# Wine and Xvfb: the time from process start to the window shown and to its first paint done,
# the working set then and 2 s later (settled), as medians, and the ratios at the same moments.
#   host/bench/run_startup_bench.sh [RUNS]
# Builds what it needs in build/windows (configured by ./x build, test or package).
set -eu
root="$(cd "$(dirname "$0")/../.." && pwd)"
runs="${1:-9}"
build="$root/build/windows"
bench="$build/host/startup_bench.exe"
bare="$build/host/bare_window.exe"
program="$root/build/package/tarvik_agent/tarvik_agent.exe"
[ -f "$build/build.ninja" ] || { echo "configure build/windows first: ./x package" >&2; exit 1; }
cmake --build "$build" --target host_startup_bench package_folder >/dev/null
export TARVIK_WINEPREFIX="${TARVIK_WINEPREFIX:-$build/wineprefix}"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
xvfb-run -a -s "-screen 0 1920x1080x24" "$root/tools/wine-run" "$bench" "$runs" \
  "Z:$program" "Z:$bare" | tr -d '\r' | tee "$out"
awk 'NR == 2 { ht = $(NF-5); hk = $(NF-3); hs = $(NF-1) } NR == 3 { bt = $(NF-5); bk = $(NF-3); bs = $(NF-1) }
  END { printf "ratios (tarvik_agent / bare window), both at their first paint done: time %.2f, working set %.2f; settled working set %.2f\n", ht / bt, hk / bk, hs / bs }' "$out"
