#!/usr/bin/env bash
# The packaged program, copied with a planted SHCORE.dll beside it (and in the folder it is
# started from), starts, shows its window and closes with 0; Wine's load log shows SHCORE loaded
# from System32 and the planted copy never, and every library the program looks for by name once
# it runs is looked for in its own folder and System32 alone, not in the current folder or PATH:
#
#   planted_library_test.sh PACKAGE_FOLDER PLANTED_DLL WORK_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
package="$1"
planted="$2"
work="$3"

rm -rf "$work"
mkdir -p "$work/started-from"
cp -r "$package" "$work/program"
cp "$planted" "$work/program/SHCORE.dll"
cp "$planted" "$work/started-from/SHCORE.dll"

log="$work/load.log"
status=0
(cd "$work/started-from" &&
  WINEDEBUG=+loaddll,+module "$root/tools/capture-window" "$work/program/tarvik_agent.exe" tarvik_agent "$work/window.png") \
  2>"$log" || status=$?
# Wine writes, after the thread's number: trace:loaddll:... Loaded L"C:\\windows\\system32\\shcore.dll" at ...
# Other Wine processes load SHCORE too: the program's own lines are those of the thread that
# loaded its ui_engine.dll, its main thread, which also opens the window.
thread="$(grep -i 'program\\\\ui_engine\.dll"' "$log" | head -n 1 | cut -d: -f1 || true)"
loaded="$(grep "^${thread:-none}:trace:loaddll:.*Loaded L\".*shcore\.dll\"" "$log" || true)"
echo "SHCORE as Wine loaded it for the program: ${loaded:-nothing}"
failed=0
if grep -i 'Loaded L".*shcore\.dll"' "$log" | grep -qiv 'system32\\\\shcore\.dll'; then
  echo "a planted SHCORE.dll was loaded:" >&2
  grep -i 'Loaded L".*shcore\.dll"' "$log" | grep -iv 'system32\\\\shcore\.dll' >&2
  failed=1
fi
if [[ "$status" -ne 0 ]]; then
  echo "the program ended with $status" >&2
  failed=1
fi
if ! grep -qi 'system32\\\\shcore\.dll' <<<"$loaded"; then
  echo "SHCORE was not loaded from System32" >&2
  failed=1
fi
# Wine's loader writes the search path of each library it looks for by name: looking for
# L"name" in L"folder;folder;...". The program's own loads by name come once its window opens,
# which is when SHCORE comes in.
paths="$(awk -v thread="$thread" '
  index($0, thread ":") == 1 && tolower($0) ~ /loaded l".*shcore\.dll"/ { running = 1 }
  running && index($0, thread ":trace:module:load_dll looking for") == 1 && $0 ~ / in L"/ {
    sub(/.* in L"/, ""); sub(/"$/, ""); print
  }' "$log")"
if [[ -z "$paths" ]]; then
  echo "the load log shows no library looked for by name once the program ran" >&2
  failed=1
fi
while IFS= read -r path; do
  [[ -n "$path" ]] || continue
  IFS=';' read -r -a folders <<<"$path"
  for folder in "${folders[@]}"; do
    # The program's folder, its data folder (the application library's own imports) or System32;
    # the log doubles each backslash.
    if [[ "$folder" == "." ]] || ! grep -qiE '\\\\(program(\\\\data)?|system32)(\\\\)?$' <<<"$folder"; then
      echo "a library was looked for in $folder: $path" >&2
      failed=1
      break
    fi
  done
done <<<"$paths"
((failed == 0)) || exit 1
rm -rf "$work"
