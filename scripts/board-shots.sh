#!/usr/bin/env bash
# Writes an offscreen screenshot of each stage's board mid-match (the built-in pupil and the
# computer have played about fifteen turns: pawns spread, estates bought and built on), for people
# to look at. Usage: scripts/board-shots.sh [OUT_DIR] [FRAMES]   (default: build/board-shots, 5000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$("$root/scripts/build.sh" | tail -n 1)
out=${1:-$dir/board-shots}
frames=${2:-5000}
mkdir -p "$out"
for stage in 1 2 3 4 5 6; do
  PENNYROAD_AUDIO=null "$dir/apps/pennyroad/pennyroad" --resources "$root/resources" --fast --autoplay \
    --stage "$stage" --seed "$stage" --frames "$frames" --screenshot "$out/board-stage$stage.png" >/dev/null
  echo "stage $stage: $out/board-stage$stage.png" >&2
done
