#!/usr/bin/env bash
# Memory over a long session of the packaged program under Wine and Xvfb: the pointer onto a
# field and away, onto another and away, and Tab (the focus ring moving on), again and again; the
# Wine process's anonymous resident memory (RssAnon) after a warm-up and after 5,000 actions more,
# and the growth per action. In a fresh Wine prefix of its own.
#   host/bench/soak_memory.sh [PACKAGE_FOLDER] [ACTIONS] [WARM_UP]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
package="${1:-$root/build/package/tarvik_agent}"
actions="${2:-5000}"
warmup="${3:-1000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
. "$root/host/bench/packaged_window.sh"
fresh_wine_prefix "$work/prefix"

cat >"$work/drive.sh" <<DRIVE
#!/usr/bin/env bash
set -euo pipefail
exe="$package/tarvik_agent.exe"
"$root/tools/wine-run" "\$exe" 2>/dev/null &
root="$root"
. "$root/host/bench/packaged_window.sh"
wait_for_window
pid="\$(ps -eo pid=,args= | awk -v exe="\$exe" '\$2 == exe && NF == 2 { print \$1 }' | tail -n 1)"
# Window positions: the client area starts below Wine's own caption; the URL and token fields
# at 96 DPI, and a point on the page's heading with nothing under it.
act() {
  case \$((\$1 % 5)) in
    0) xdotool mousemove --window "\$window" 640 276 ;;
    1) xdotool mousemove --window "\$window" 640 110 ;;
    2) xdotool mousemove --window "\$window" 640 346 ;;
    3) xdotool mousemove --window "\$window" 640 110 ;;
    4) xdotool key --window "\$window" Tab ;;
  esac
  sleep 0.02
}
anon() { awk '/^RssAnon:/ { print \$2 * 1024 }' "/proc/\$pid/status"; }
for i in \$(seq 1 $warmup); do act "\$i"; done
sleep 2
before="\$(anon)"
for i in \$(seq 1 $actions); do act "\$i"; done
sleep 2
after="\$(anon)"
echo "anonymous memory: \$before B after the warm-up of $warmup actions, \$after B after $actions more:" \
  "\$(( after - before )) B, \$(awk -v d=\$(( after - before )) -v n=$actions 'BEGIN { printf "%.1f", d / n }') B per action"
xdotool key --window "\$window" alt+F4
wait || true
DRIVE
chmod +x "$work/drive.sh"
xvfb-run -a -s "-screen 0 1920x1080x24" "$work/drive.sh"
