#!/usr/bin/env bash
# Memory over a long session of the packaged program under Wine and Xvfb: one kind of action (or
# the mix) again and again, the Wine process's anonymous resident memory (RssAnon) after a
# warm-up and after ACTIONS more, and the growth per action. In a fresh Wine prefix of its own;
# several may run at once, on the same package folder or not.
#   host/bench/soak_memory.sh [PACKAGE_FOLDER | bare | bare-caret] [ACTIONS] [WARM_UP] [KIND]
# "bare" drives the control instead: build/windows/host/bare_window.exe --paint-input, a plain
# Win32 window that paints what each action changes through the same system calls as the view.
# "bare-caret" adds --caret: on every other key, the system caret and input-method calls that the
# view makes when the focus goes into a text field, and on the next, those when it leaves.
# KIND, one action after the other:
#   mix     the pointer onto a field and away, onto another and away, and Tab (the default)
#   hover   the pointer onto a field and away           still   the pointer moved over nothing
#   tab     Tab (the focus ring moving on, the fields' labels rising and falling)
#   type    a character typed into a field and taken back by Backspace
#   click   a click into one field, then into another   menu    the context menu opened, closed
#   resize  the window a little smaller, then back
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
package="${1:-$root/build/package/tarvik_agent}"
actions="${2:-5000}"
warmup="${3:-1000}"
kind="${4:-mix}"
if [[ "$package" == bare || "$package" == bare-caret ]]; then
  exe="$root/build/windows/host/bare_window.exe"
  arguments=--paint-input
  [[ "$package" == bare-caret ]] && arguments="--paint-input --caret"
else
  exe="$package/tarvik_agent.exe"
  arguments=""
fi
case "$kind" in
  mix | hover | still | tab | type | click | menu | resize) ;;
  *) echo "unknown kind of action: $kind" >&2; exit 2 ;;
esac
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
. "$root/host/bench/packaged_window.sh"
fresh_wine_prefix "$work/prefix"
# Set in the program's environment only, so that the Wine process of this run is found among
# others started from the same folder.
marker="TARVIK_SOAK_RUN=$$-$RANDOM"

cat >"$work/drive.sh" <<DRIVE
#!/usr/bin/env bash
set -euo pipefail
exe="$exe"
env "$marker" "$root/tools/wine-run" "\$exe" $arguments 2>/dev/null &
root="$root"
. "$root/host/bench/packaged_window.sh"
wait_for_window
pid="\$(marked_process "\$exe" "$marker")"
[[ -n "\$pid" ]] || { echo "no Wine process for this run" >&2; exit 1; }
# Window positions: the client area starts below Wine's own caption; the URL and token fields
# at 96 DPI, and a point on the page's heading with nothing under it.
act() {
  # The mix goes round five actions, every other kind round two.
  if [[ "$kind" == mix ]]; then step="mix:\$((\$1 % 5))"; else step="$kind:\$((\$1 % 2))"; fi
  case "\$step" in
    mix:0 | hover:0) xdotool mousemove --window "\$window" 640 276 ;;
    mix:1 | mix:3 | hover:1 | still:0) xdotool mousemove --window "\$window" 640 110 ;;
    mix:2) xdotool mousemove --window "\$window" 640 346 ;;
    mix:4 | tab:*) xdotool key --window "\$window" Tab ;;
    still:1) xdotool mousemove --window "\$window" 600 110 ;;
    type:0) xdotool key --window "\$window" a ;;
    type:1) xdotool key --window "\$window" BackSpace ;;
    click:0) xdotool mousemove --window "\$window" 640 276 click 1 ;;
    click:1) xdotool mousemove --window "\$window" 640 346 click 1 ;;
    menu:0) xdotool mousemove --window "\$window" 640 276 click 3 ;;
    menu:1) xdotool key --window "\$window" Escape ;;
    resize:0) xdotool windowsize "\$window" 1200 680 ;;
    resize:1) xdotool windowsize "\$window" 1280 720 ;;
  esac
  sleep 0.02
}
anon() { awk '/^RssAnon:/ { print \$2 * 1024 }' "/proc/\$pid/status"; }
# Typing needs a field with the focus.
if [[ "$kind" == type ]]; then xdotool mousemove --window "\$window" 640 276 click 1; sleep 1; fi
for i in \$(seq 1 $warmup); do act "\$i"; done
sleep 2
before="\$(anon)"
for i in \$(seq 1 $actions); do act "\$i"; done
sleep 2
after="\$(anon)"
echo "$kind: anonymous memory: \$before B after the warm-up of $warmup actions, \$after B after $actions more:" \
  "\$(( after - before )) B, \$(awk -v d=\$(( after - before )) -v n=$actions 'BEGIN { printf "%.1f", d / n }') B per action"
xdotool key --window "\$window" alt+F4
wait || true
DRIVE
chmod +x "$work/drive.sh"
xvfb-run -a -s "-screen 0 1920x1080x24" "$work/drive.sh"
