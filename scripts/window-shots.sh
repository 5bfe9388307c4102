#!/usr/bin/env bash
# Writes an offscreen screenshot of every match window (heads-up mid-match, quiz pages, real
# estate panels, golden-key cards, savings and travel notices, vacation, pause) and of the school
# login panel and popup, and of the lobby (login, start and lobby pages, stage selection, every page
# of the game guide) into a folder, for people to look at.
# Usage: scripts/window-shots.sh [OUT_DIR]   (default: build/window-shots)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$("$root/scripts/build.sh" | tail -n 1)
out=${1:-$dir/window-shots}
PENNYROAD_AUDIO=null SDL_VIDEODRIVER=offscreen "$dir/tools/window-shots/window-shots" --out "$out" \
  --resources "$root/resources"
echo "screenshots in $out" >&2
