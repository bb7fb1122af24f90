#!/usr/bin/env bash
# The README's pictures of the building: one fixed view of each room (the level's Views nodes), drawn by
# the release game under a virtual display at 640x360, with the night as it stands at the save point of
# task 5 (the generator started, every light on), 3 s in (the fade into play is over at 2.4 s). Look
# at each before committing it.
# Usage: tools/room-views.sh [OUT_DIR]   (default docs/rooms; builds build/release/nightshift first)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/rooms}
mkdir -p "$out"
cmake --preset release >/dev/null
cmake --build --preset release --target nightshift sounds icons surfaces -j "$(tools/jobs.sh release)" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The save the game writes when task 5 begins on a new night.
save='0>>><<5<<2_-7_0.02_-6_0_14.999999_0>3_2.8_1.065_-11_0_0_0>6_-2_0.02_8_0_340_0>7_0_0.025_12_0_10_0>'
views=$(python3 -c 'import json, sys
for node in json.load(open(sys.argv[1]))["nodes"]:
    if node["name"] == "Views":
        print(" ".join(view["name"] for view in node["children"]))' content/scenes/Graybox2.json)
for view in $views; do
  mkdir -p "$work/$view"
  printf '{"strings": {"gnxmk8u6dj4h": "%s"}}\n' "$save" >"$work/$view/prefs.json"
  xvfb-run -a -s "-screen 0 1280x720x24" build/release/nightshift --start continue --dt 0.05 --frames 60 \
    --prefs-dir "$work/$view" --view "$view" --window 640x360 --screenshot "$out/$view.png" \
    >"$work/$view.log" 2>&1 || { cat "$work/$view.log"; exit 1; }
  echo "$out/$view.png"
done
