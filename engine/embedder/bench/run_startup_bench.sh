#!/bin/sh
# Startup of the engine against a bare Win32 window, under Wine and Xvfb:
#   engine/embedder/bench/run_startup_bench.sh [BUILD_DIR] [RUNS]
# Prints the median time to the first frame on screen and the median working set after it for
# both programs, and the engine's ratios to the bare window. Figures only: nothing is asserted.
set -eu
root="$(cd "$(dirname "$0")/../../.." && pwd)"
build="${1:-$root/build/windows}"
runs="${2:-7}"
program="$build/stage/embedder_startup_bench.exe"
[ -f "$program" ] || { echo "build embedder_startup_bench in $build first" >&2; exit 1; }
export TARVIK_WINEPREFIX="${TARVIK_WINEPREFIX:-$build/wineprefix}"

measure() {
  mode="$1"
  : >"$out/$mode"
  i=0
  while [ "$i" -lt "$runs" ]; do
    "$root/tools/wine-run" "$program" "--$mode" | tr -d '\r' >>"$out/$mode"
    i=$((i + 1))
  done
}

median() {  # median of the field $2 in file $1
  sed -n "s/.*$2=\([0-9]*\).*/\1/p" "$1" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# One run first, so that the Wine server and the prefix are warm for both programs alike.
"$root/tools/wine-run" "$program" --bare >/dev/null
measure bare
measure engine
bare_us=$(median "$out/bare" first_frame_us)
engine_us=$(median "$out/engine" first_frame_us)
bare_kb=$(median "$out/bare" working_set_kb)
engine_kb=$(median "$out/engine" working_set_kb)
created_us=$(median "$out/engine" created_us)
presented_us=$(median "$out/engine" presented_us)
awk -v runs="$runs" -v eu="$engine_us" -v bu="$bare_us" -v ek="$engine_kb" -v bk="$bare_kb" \
  -v cu="$created_us" -v pu="$presented_us" 'BEGIN {
  printf "median of %d runs, 1280 x 720 client area\n", runs
  printf "%-34s %10s %10s %8s\n", "", "engine", "bare", "ratio"
  printf "%-34s %7.1f ms %7.1f ms %8.2f\n", "creation to first frame on screen", eu / 1000, bu / 1000, eu / bu
  printf "%-34s %7d KB %7d KB %8.2f\n", "working set after it", ek, bk, ek / bk
  printf "engine alone: created (library loaded, entry run) at %.1f ms, first frame presented at %.1f ms\n", cu / 1000, pu / 1000
}'
