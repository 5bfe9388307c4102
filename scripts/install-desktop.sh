#!/usr/bin/env bash
# Installs the game's desktop entry for the current user, so that the desktop hands the school
# portal's links (pennyroad://open?uuid=<user id>) to the game: pennyroad --link URL.
# Usage: scripts/install-desktop.sh [PROGRAM]   (default: the build's pennyroad)
# The entry goes to $XDG_DATA_HOME/applications (~/.local/share/applications); xdg-mime (Debian's
# xdg-utils) makes it the pennyroad: scheme's default handler, update-desktop-database (from
# desktop-file-utils) refreshes the folder's cache. Without them the entry is installed all the same.
set -euo pipefail
here=${BASH_SOURCE[0]%/*}
[ "$here" = "${BASH_SOURCE[0]}" ] && here=.
root=$(cd "$here/.." && pwd)

program=${1:-$root/build/apps/pennyroad/pennyroad}
if [ ! -x "$program" ] || [ -d "$program" ]; then
  echo "install-desktop: no program at '$program' (build it first: scripts/build.sh)" >&2
  exit 1
fi
case "$program" in
  */*) program=$(cd "${program%/*}" && pwd)/${program##*/} ;;
  *) program=$(pwd)/$program ;;
esac
if [[ "$program" == *$'\n'* || "$program" == *$'\r'* || "$program" == *$'\t'* ]]; then
  echo "install-desktop: a desktop entry cannot name a program whose path has a line break or tab" >&2
  exit 1
fi

# The Exec key's quoting, as freedesktop.org desktop entries have it: an argument with a reserved character is
# put in double quotes, with ", `, $ and \ escaped inside them; "%" is written "%%"; and the key's
# value, a string, escapes each backslash once more.
exec_argument() {
  local arg=${1//%/%%}
  local reserved='[[:space:]"'\''\\<>~|&;$*?#()`]'
  if [[ "$arg" =~ $reserved ]]; then
    arg=${arg//\\/\\\\}
    arg=${arg//\"/\\\"}
    arg=${arg//\`/\\\`}
    arg=${arg//\$/\\\$}
    arg="\"$arg\""
  fi
  printf '%s' "${arg//\\/\\\\}"
}

data=${XDG_DATA_HOME:-}
[[ "$data" == /* ]] || data=$HOME/.local/share  # a relative XDG folder does not count
apps=$data/applications
entry=$apps/pennyroad.desktop
mkdir -p "$apps"
exec_line="Exec=$(exec_argument "$program") --link %u"
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in
    Exec=*) printf '%s\n' "$exec_line" ;;
    '# scripts/install-desktop.sh'*) ;;
    *) printf '%s\n' "$line" ;;
  esac
done <"$root/packaging/pennyroad.desktop" >"$entry.tmp"
mv -f "$entry.tmp" "$entry"
echo "install-desktop: installed $entry ($exec_line)"

if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database "$apps"
fi
if command -v xdg-mime >/dev/null 2>&1; then
  xdg-mime default pennyroad.desktop x-scheme-handler/pennyroad
  echo "install-desktop: pennyroad: links open with it (xdg-mime)"
else
  echo "install-desktop: xdg-mime not found (Debian's xdg-utils), so pennyroad: links are not made to open" \
    "with it; the entry is installed, and a desktop that reads its MimeType may still use it"
fi
