#!/bin/sh
# The packaged tarvik_agent.exe against a bare Win32 window that paints a solid colour, under
# Wine and Xvfb: the time from process start to the window shown and the working set then, as
# medians, and the ratios.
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
awk 'NR == 2 { ht = $(NF-3); hk = $(NF-1) } NR == 3 { bt = $(NF-3); bk = $(NF-1) }
  END { printf "ratios (tarvik_agent / bare window): time %.2f, working set %.2f\n", ht / bt, hk / bk }' "$out"
