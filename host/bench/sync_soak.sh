#!/usr/bin/env bash
# Memory over many synchronisations of the packaged program under Wine and Xvfb: the local
# workspace on a free loopback port, its URL and token typed into the program, the authorisation
# ticked, then "Synchroniser avec Tarvik" pressed again and again, each press once the previous
# registration has reached the workspace. The Wine process's anonymous resident memory (RssAnon)
# after a warm-up and after SYNCS more, and the growth per sync. Driven by the keyboard alone
# (Tab, typing, Space), so that where the window is placed does not matter. In a fresh Wine
# prefix of its own.
#   host/bench/sync_soak.sh [PACKAGE_FOLDER | control] [SYNCS] [WARM_UP] [CONTROL_OPTIONS…]
# "control" runs build/windows/host/sync_control.exe instead: the same WinHTTP exchanges on the
# same threads as a sync, without the engine or the agent (its options: sync_control.cpp).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
package="${1:-$root/build/package/tarvik_agent}"
syncs="${2:-300}"
warmup="${3:-100}"
control_options=("${@:4}")
if [[ "$package" == control ]]; then
  exe="$root/build/windows/host/sync_control.exe"
else
  exe="$package/tarvik_agent.exe"
fi
[[ -f "$exe" ]] || { echo "no program at $exe (./x package, or ./x build for the control, builds it)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
. "$root/host/bench/packaged_window.sh"
fresh_wine_prefix "$work/prefix"
marker="TARVIK_SOAK_RUN=$$-$RANDOM"
token="soak$RANDOM$RANDOM"

cat >"$work/drive.sh" <<DRIVE
#!/usr/bin/env bash
set -euo pipefail
root="$root"
exe="$exe"
log="$work/workspace.log"
# Ends with this script, whatever way it ends.
/usr/bin/python3 -u "$root/tools/local_workspace/local_workspace.py" --port 0 --token "$token" --parent \$\$ \
  >"\$log" 2>&1 &
workspace=\$!
url=""
for _ in \$(seq 1 100); do
  url="\$(sed -n 's/^Espace de travail local Tarvik : //p' "\$log")"
  [[ -n "\$url" ]] && break
  sleep 0.1
done
[[ -n "\$url" ]] || { echo "the local workspace did not start:" >&2; cat "\$log" >&2; exit 1; }
if [[ "$package" == control ]]; then
  status=0
  "$root/tools/wine-run" "\$exe" "\$url" "$token" $warmup $syncs ${control_options[*]} 2>/dev/null || status=\$?
  kill "\$workspace" 2>/dev/null || true
  exit \$status
fi
env "$marker" "$root/tools/wine-run" "\$exe" 2>/dev/null &
. "$root/host/bench/packaged_window.sh"
wait_for_window
pid="\$(marked_process "\$exe" "$marker")"
[[ -n "\$pid" ]] || { echo "no Wine process for this run" >&2; exit 1; }
sleep 1
# xdotool's complaint that the X focus is the root (there is no window manager) is left out; a
# key that went nowhere shows as a registration that never came.
key() { xdotool key --window "\$window" "\$@" 2>/dev/null; sleep 0.15; }
# Typed a piece at a time: a colon typed to a window that does not hold the X focus (no window
# manager here) loses its Shift, so it goes as its key with Shift held.
type_text() {
  local text="\$1" piece
  while [[ -n "\$text" ]]; do
    piece="\${text%%:*}"
    [[ -n "\$piece" ]] && xdotool type --window "\$window" --delay 20 "\$piece" 2>/dev/null
    text="\${text#"\$piece"}"
    [[ "\$text" == :* ]] && { xdotool key --window "\$window" shift+semicolon 2>/dev/null; text="\${text#:}"; }
  done
  sleep 0.15
}
# The focus order of the connection panel: URL, token, scope secret, region, the authorisation,
# "Lancer les contrôles", then "Synchroniser avec Tarvik".
# The URL field holds an example address: replaced, not appended to.
key Tab
key ctrl+a
type_text "\$url"
key Tab
type_text "$token"
key Tab Tab Tab
key space
key Tab Tab
registered() { grep -c 'POST /api/agent/register -> 200' "\$log" || true; }
# One press, then the registration it sent; pressed again if it was lost (a press while the
# previous sync was still finishing does nothing).
sync_once() {
  local wanted=\$(( \$(registered) + 1 ))
  for _ in 1 2 3 4 5 6; do
    key space
    for _ in \$(seq 1 100); do
      (( \$(registered) >= wanted )) && { sleep 0.4; return 0; }
      sleep 0.1
    done
  done
  echo "no registration reached the workspace after \$(registered): is the focus on the button?" >&2
  exit 1
}
anon() { awk '/^RssAnon:/ { print \$2 * 1024 }' "/proc/\$pid/status"; }
for _ in \$(seq 1 $warmup); do sync_once; done
sleep 6  # the last message shown and gone
before="\$(anon)"
for _ in \$(seq 1 $syncs); do sync_once; done
sleep 6
after="\$(anon)"
echo "sync: anonymous memory: \$before B after the warm-up of $warmup syncs, \$after B after $syncs more:" \
  "\$(( after - before )) B, \$(awk -v d=\$(( after - before )) -v n=$syncs 'BEGIN { printf "%.1f", d / n }') B per sync" \
  "(\$(registered) registrations received)"
xdotool key --window "\$window" alt+F4
kill "\$workspace" 2>/dev/null || true
wait || true
DRIVE
chmod +x "$work/drive.sh"
xvfb-run -a -s "-screen 0 1920x1080x24" "$work/drive.sh"
