#!/usr/bin/env bash
# Two builds of one commit, from clean clones in two folders, give the same bytes: the program,
# the engine library, the application library, the zip and the MSI (unsigned: a signature holds
# the time it was made).
#
#   two_builds_test.sh SOURCE_DIR ICON_FONTS WORK_DIR
#
# Only what ships is built (package_msi and what it needs): its modules in the two clones side by
# side, each with half of TARVIK_JOBS (or of the machine's cores), then the two packages one after
# the other, so that a time stamp taken from the clock while packaging differs between them.
set -euo pipefail
source_dir="$1"
icons="$2"
work="$3"

commit="$(git -C "$source_dir" rev-parse HEAD)"
jobs="${TARVIK_JOBS:-$(nproc)}"
half=$(((jobs + 1) / 2))
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

# Folders of different names and depths, so that a path that leaks into a module shows.
folders=("$work/first" "$work/second/build-of-the-same-commit")
build() {
  local folder="$1"
  git clone -q "$source_dir" "$folder"
  git -C "$folder" checkout -q "$commit"
  (cd "$folder" &&
    cmake --preset windows -DTARVIK_ICON_FONTS="$icons" >"$folder.log" 2>&1 &&
    cmake --build build/windows --target ui_engine agent_app tarvik_agent embedder_stage_assets installer_actions \
      -j "$half" >>"$folder.log" 2>&1) || {
    echo "the build in $folder failed:" >&2
    tail -40 "$folder.log" >&2
    return 1
  }
}
start=$SECONDS
pids=()
for folder in "${folders[@]}"; do
  build "$folder" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
# No certificate: the comparison is of what a build makes before signing.
for folder in "${folders[@]}"; do
  (cd "$folder" && env -u TARVIK_SIGNING_PFX cmake --build build/windows --target package_msi -j "$half" >>"$folder.log" 2>&1) || {
    echo "packaging in $folder failed:" >&2
    tail -40 "$folder.log" >&2
    exit 1
  }
  sleep 1
done
echo "two builds of $commit with $half jobs each: $((SECONDS - start)) s"

version="$(sed -n 's/^project(tarvik_agent VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")"
artefacts=(tarvik_agent/tarvik_agent.exe tarvik_agent/ui_engine.dll tarvik_agent/data/app.so tarvik_agent.zip
  "tarvik_agent-$version.msi")
status=0
for artefact in "${artefacts[@]}"; do
  first="$(sha256sum "${folders[0]}/build/package/$artefact" | cut -d' ' -f1)"
  second="$(sha256sum "${folders[1]}/build/package/$artefact" | cut -d' ' -f1)"
  if [[ "$first" == "$second" ]]; then
    echo "same   $first  $artefact"
  else
    echo "DIFFER $first $second  $artefact"
    status=1
  fi
done
exit "$status"
