#!/usr/bin/env bash
# Installs what the project needs, builds it and starts the game. Arguments go to the game.
# Without arguments and without a display, the built-in pupil plays one whole match headless
# (stage 1) and the program ends with it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh" >&2
dir=$("$root/scripts/build.sh" | tail -n 1)
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  set -- --headless --autoplay
fi
exec "$dir/apps/pennyroad/pennyroad" "$@"
