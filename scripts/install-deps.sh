#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with.
# Safe to run again: packages already present are left alone and apt is only
# refreshed when its lists are missing or a package cannot be found.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git clang-format python3
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # maths, text, reflection, command line
  libglm-dev libutf8proc-dev libboost1.81-dev libcli11-dev
  # window, GL, physics, audio, fonts, images
  libsdl2-dev libepoxy-dev libbullet-dev libopenal-dev libsndfile1-dev libmpg123-dev libasound2-dev
  libfreetype-dev fonts-nanum libstb-dev
  # software GL for offscreen rendering, a virtual display for window tests, and a mouse on it
  # (bench/window-pacing clicks the roll button)
  libgl1-mesa-dri libegl1 libegl-mesa0 libgles2 xvfb xauth xdotool
  # whole-screen pictures of the real window (scripts/path-shots.sh takes them with import)
  imagemagick
  # sound content (tools/make-sounds.sh)
  sox libsox-fmt-all
  # picture content (tools/content/pictures/make_pictures.py rasterises its SVGs)
  librsvg2-bin
  # formats, web, storage
  nlohmann-json3-dev libpugixml-dev libzip-dev libcurl4-openssl-dev libssl-dev openssl
  libsqlite3-dev sqlite3
  # workbook fixtures for the sheet reader's tests: two independent writers
  libxlsxwriter-dev python3-openpyxl
  # the school server's PostgreSQL store (libpq) and the server its tests and benchmark start
  libpq-dev postgresql
  # the desktop entry for pennyroad: links (scripts/install-desktop.sh and its test)
  xdg-utils desktop-file-utils
  # the listener benchmark's reference server and load generator
  nginx-light wrk
  # fuzzing
  clang libclang-rt-14-dev
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  "$(dirname "$0")/fetch-fonts.sh"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if [ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v -e '^lock$' -e '^partial$' -e '^auxfiles$')" ]; then
  as_root apt-get update
fi
if ! as_root apt-get install -y --no-install-recommends "${missing[@]}"; then
  # Stale lists name package versions the mirror no longer has: refresh once and retry.
  as_root apt-get update
  as_root apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The UI fonts come from fonts-nanum: copy them into the resource folder.
"$(dirname "$0")/fetch-fonts.sh"
