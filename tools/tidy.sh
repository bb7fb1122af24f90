#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over our own sources: every file of the clang build's
# compile database below engine/ game/ app/ tools/ tests/ bench/, in parallel, and over the headers of
# those folders that they include. Prints each finding once and fails when there is any.
#   tools/tidy.sh [BUILD_DIR] [PATH_REGEX]   (default build/clang-release; the regex picks files)
# Configure the build first (cmake --preset clang-release); generated sources are not needed.
# The static analyzer (clang-analyzer-*) runs in its shallow mode, fewer paths and less inlining: at full
# depth it costs about seven times as much a file. NS_TIDY_DEEP=1 runs it at full depth.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build/clang-release}
pick=${2:-.}
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
[[ -n "$tidy" ]] || { echo "tidy: clang-tidy-14 is not installed (tools/setup-deps.sh installs it)" >&2; exit 2; }
[[ -f "$build/compile_commands.json" ]] || {
  echo "tidy: no $build/compile_commands.json: configure it first (cmake --preset clang-release)" >&2
  exit 2
}

ours="^$root/(engine|game|app|tools|tests|bench)/"
mapfile -t files < <(python3 - "$build/compile_commands.json" "$ours" "$pick" <<'PY'
import json, re, sys
entries = json.load(open(sys.argv[1]))
ours, pick = re.compile(sys.argv[2]), re.compile(sys.argv[3])
for f in sorted({e["file"] for e in entries}):
    if ours.match(f) and pick.search(f):
        print(f)
PY
)
[[ ${#files[@]} -gt 0 ]] || { echo "tidy: no source matches '$pick'" >&2; exit 2; }

jobs=$(tools/jobs.sh tidy)
depth=(--extra-arg=-Xclang --extra-arg=-analyzer-config --extra-arg=-Xclang --extra-arg=mode=shallow)
[[ "${NS_TIDY_DEEP:-0}" == 1 ]] && depth=()
log=$(mktemp)
trap 'rm -f "$log"' EXIT
echo "tidy: ${#files[@]} files, $jobs at a time"
status=0
printf '%s\0' "${files[@]}" |
  xargs -0 -n 1 -P "$jobs" "$tidy" -p "$build" --quiet --header-filter="$ours" "${depth[@]}" >"$log" 2>&1 || status=$?

# A header's finding comes once from every file that includes it: print each finding once.
findings=$(grep -E '^/[^ ]+:[0-9]+:[0-9]+: (warning|error): ' "$log" | sort -u || true)
if [[ -n "$findings" ]]; then
  echo "$findings" | sed "s|^$root/||"
  echo "tidy: $(echo "$findings" | wc -l) findings (run clang-tidy-14 -p $build on a file for the context)"
  exit 1
fi
if [[ $status -ne 0 ]]; then
  cat "$log"
  echo "tidy: clang-tidy failed (status $status)"
  exit 1
fi
echo "tidy: clean"
