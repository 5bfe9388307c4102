#!/usr/bin/env bash
# Copies the bundled UI fonts (NanumGothic regular and bold, from the fonts-nanum package) and
# their licence into resources/Fonts/. The copies are generated files (ignored by git); run this
# after installing the packages (scripts/install-deps.sh calls it).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
source_dir=/usr/share/fonts/truetype/nanum
licence=/usr/share/doc/fonts-nanum/copyright
target="$root/resources/Fonts"

mkdir -p "$target"
for font in NanumGothic.ttf NanumGothicBold.ttf; do
  if [ ! -f "$source_dir/$font" ]; then
    echo "fetch-fonts: $source_dir/$font is missing (install fonts-nanum)" >&2
    exit 1
  fi
  cp -f "$source_dir/$font" "$target/$font"
done
if [ -f "$licence" ]; then
  cp -f "$licence" "$target/NanumGothic-LICENSE.txt"
else
  echo "fetch-fonts: $licence is missing (install fonts-nanum)" >&2
  exit 1
fi
echo "fetch-fonts: fonts copied to $target"
