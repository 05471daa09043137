#!/usr/bin/env bash
# CPU per caret blink under Wine and Xvfb: the packaged program with its URL field focused,
# against a native EDIT control (edit_window.exe) in the same fresh Wine prefix. For each, after
# the window has settled, the process's CPU time (and its wineserver's) over a few seconds of the
# caret blinking alone, divided by the blinks in that time (one blink: the caret shown or hidden,
# every GetCaretBlinkTime, 500 ms by default). Each program is first seen to blink (three
# pictures of its window half a blink apart, not all alike), or the run fails.
#
# The pointer is parked outside the window, the keyboard focus kept on it: over the window,
# Wine polls for the pointer leaving (TrackMouseEvent, which the view asks for and the EDIT does
# not) 2.5 times a second, which Windows does not; POINTER=inside measures that too.
#   host/bench/caret_cpu.sh [PACKAGE_FOLDER] [EDIT_WINDOW_EXE] [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
package="${1:-$root/build/package/tarvik_agent}"
native="${2:-$root/build/windows/host/edit_window.exe}"
seconds="${3:-30}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
. "$root/host/bench/packaged_window.sh"
fresh_wine_prefix "$work/prefix"
# The prefix's wineserver works in a folder named after the prefix's device and inode.
server_dir="server-$(printf '%x-%x' "$(stat -c %d "$work/prefix")" "$(stat -c %i "$work/prefix")")"

cat >"$work/drive.sh" <<DRIVE
#!/usr/bin/env bash
set -euo pipefail
root="$root"
. "$root/host/bench/packaged_window.sh"
# Nanoseconds a process has run, all its threads, from the scheduler's own count.
cpu() { cat /proc/\$1/task/*/schedstat 2>/dev/null | awk '{ t += \$1 } END { printf "%d\\n", t }'; }
server() {
  for p in /proc/[0-9]*; do
    [[ "\$(readlink "\$p/cwd" 2>/dev/null)" == */$server_dir ]] && { echo "\${p#/proc/}"; return 0; }
  done
  return 0
}
measure() {
  local name="\$1" exe="\$2" focus="\$3"
  "$root/tools/wine-run" "\$exe" 2>/dev/null &
  wait_for_window
  local pid
  pid="\$(ps -eo pid=,args= | awk -v exe="\$exe" '\$2 == exe && NF == 2 { print \$1 }' | tail -n 1)"
  [[ -n "\$pid" ]] || { echo "no process for \$exe" >&2; ps -eo pid=,args= | grep -F "\$(basename "\$exe")" >&2; exit 1; }
  # Focused from the keyboard: a click that xdotool sends under Xvfb reaches the top-level window
  # rather than the view, and the field would stay unfocused, with no caret to blink.
  if [[ -n "\$focus" ]]; then xdotool key --window "\$window" \$focus; fi
  if [[ "${POINTER:-outside}" == inside ]]; then
    # Onto the page's heading, where nothing reacts to it.
    xdotool mousemove --window "\$window" 640 110
  else
    # Xvfb has no window manager and the focus follows the pointer unless it is given.
    xdotool windowfocus --sync "\$window" || true
    xdotool mousemove 1910 1070
  fi
  # The label's rise and the like settle.
  sleep 3
  local shot
  for shot in 1 2 3; do import -window "\$window" "$work/shot\$shot.png"; sleep 0.5; done
  if cmp -s "$work/shot1.png" "$work/shot2.png" && cmp -s "$work/shot2.png" "$work/shot3.png"; then
    echo "\$name: no caret blinks in the window; nothing to measure" >&2
    exit 1
  fi
  local serverPid; serverPid="\$(server)"
  local p0 s0 p1 s1
  p0="\$(cpu "\$pid")"; s0="\$(cpu "\$serverPid")"
  sleep $seconds
  p1="\$(cpu "\$pid")"; s1="\$(cpu "\$serverPid")"
  local blinks=\$(( $seconds * 2 ))
  awk -v n="\$name" -v p=\$(( p1 - p0 )) -v s=\$(( s1 - s0 )) -v b=\$blinks 'BEGIN {
    printf "%-22s process %8.1f ms, wineserver %7.1f ms over %d blinks: %.3f ms + %.3f ms per blink\n",
      n, p / 1e6, s / 1e6, b, p / 1e6 / b, s / 1e6 / b }'
  xdotool key --window "\$window" alt+F4
  wait || true
}
measure "native EDIT" "$native" ""
# The URL field, the first control in the tab order.
measure "packaged agent" "$package/tarvik_agent.exe" "Tab"
DRIVE
chmod +x "$work/drive.sh"
xvfb-run -a -s "-screen 0 1920x1080x24" "$work/drive.sh"
