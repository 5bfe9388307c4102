#!/usr/bin/env bash
# Installs what the project needs, builds it and starts the game. Arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh" >&2
dir=$("$root/scripts/build.sh" | tail -n 1)
exec "$dir/apps/pennyroad/pennyroad" "$@"
