#!/usr/bin/env bash
# Frames blitted to the view for one transient message, in the packaged program under Wine and
# Xvfb: the view's SetDIBitsToDevice calls counted from a relay trace that logs that function
# alone, from the first blit after the message was asked for, over the 6 s after it. The message
# is the checks' refusal (Tab to "Lancer les contrôles", Space, nothing authorised); nothing else
# moves on the screen meanwhile (the focus is on a button: no caret).
#   host/bench/toast_frames.sh [PACKAGE_FOLDER]     (default: build/package/tarvik_agent)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
package="${1:-$root/build/package/tarvik_agent}"
work="$(mktemp -d)"
trap '[[ -n "${KEEP:-}" ]] || rm -rf "$work"' EXIT; echo "work: $work"
. "$root/host/bench/packaged_window.sh"
fresh_wine_prefix "$work/prefix"
"$root/tools/wine-run" reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d 'gdi32.SetDIBitsToDevice' /f \
  >/dev/null 2>&1
WINEPREFIX="$TARVIK_WINEPREFIX" wineserver -w || true

cat >"$work/drive.sh" <<DRIVE
#!/usr/bin/env bash
set -euo pipefail
WINEDEBUG=+timestamp,+relay "$root/tools/wine-run" "$package/tarvik_agent.exe" 2>"$work/trace.txt" &
pid=\$!
root="$root"
. "$root/host/bench/packaged_window.sh"
wait_for_window
for _ in 1 2 3 4 5 6; do xdotool key --window "\$window" Tab; sleep 0.2; done
sleep 5
xdotool key --window "\$window" space
sleep 7
xdotool key --window "\$window" alt+F4
wait "\$pid" || true
DRIVE
chmod +x "$work/drive.sh"
xvfb-run -a -s "-screen 0 1920x1080x24" "$work/drive.sh"

# Relay lines read "<seconds>.<ms>:<thread>:Call gdi32.SetDIBitsToDevice(...)". The window shows
# and takes the Tabs at once; then 5 s of nothing moving, so the first blit after the first gap
# of over 1.5 s is where the message begins.
python3 - "$work/trace.txt" <<'PY'
import re, sys
times = []
for line in open(sys.argv[1], errors="replace"):
    m = re.match(r"^(\d+\.\d+):[0-9a-f]+:Call gdi32\.SetDIBitsToDevice", line)
    if m:
        times.append(float(m.group(1)))
start = None
for i, t in enumerate(times):
    if i > 0 and t - times[i - 1] > 1.5:
        start = t
        break
if start is None:
    sys.exit("no blit after a quiet second: the message did not show")
within = [t for t in times if start <= t < start + 6.0]
print(f"blits in the 6 s after the message began: {len(within)} (all blits in the run: {len(times)})")
PY
