#!/usr/bin/env bash
# scripts/install-desktop.sh run as a user would, with HOME in a fresh folder:
#   1. every tool there: the entry is installed with the program's path quoted as freedesktop.org desktop
#      entries ask (a space and a "$" in it), it validates, and pennyroad: links go to it;
#   2. no xdg-mime nor update-desktop-database on PATH, and XDG_DATA_HOME set: the script says so,
#      the entry is installed all the same (in XDG_DATA_HOME) and nothing else is written;
#   3. no program: refused, nothing installed.
# Usage: check_install_desktop.sh SCRIPT PROGRAM WORK_FOLDER
set -euo pipefail
script=$1
program=$2
work=$3
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
expect_line() {  # FILE LINE
  grep -qxF -- "$2" "$1" || fail "$1 has no line '$2':"$'\n'"$(cat "$1")"
}

for tool in desktop-file-validate update-desktop-database xdg-mime; do
  command -v "$tool" >/dev/null || fail "no $tool (scripts/install-deps.sh installs it)"
done

# 1. A program whose path needs quoting (a script stands in for the game).
home=$work/home1
mkdir -p "$home" "$work/game dir"
odd="$work/game dir/penny\$road"
printf '#!/bin/sh\nexit 0\n' >"$odd"
chmod +x "$odd"
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" "$script" "$odd" >"$work/out1.txt" 2>&1 ||
  fail "the install failed: $(cat "$work/out1.txt")"
entry=$home/.local/share/applications/pennyroad.desktop
[ -f "$entry" ] || fail "no $entry"
expect_line "$entry" "Exec=\"$work/game dir/penny\\\\\$road\" --link %u"
expect_line "$entry" "MimeType=x-scheme-handler/pennyroad;"
expect_line "$entry" "Type=Application"
desktop-file-validate "$entry" >"$work/validate.txt" 2>&1 || fail "the entry does not validate: $(cat "$work/validate.txt")"
expect_line "$home/.local/share/applications/mimeinfo.cache" "x-scheme-handler/pennyroad=pennyroad.desktop;"
handler=$(env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CURRENT_DESKTOP HOME="$home" \
  xdg-mime query default x-scheme-handler/pennyroad)
[ "$handler" = pennyroad.desktop ] || fail "pennyroad: links go to '$handler'"
! grep -q '^#' "$entry" || fail "the template's note was copied: $(cat "$entry")"

# 2. Only what the script cannot do without (mkdir, mv) on PATH, the entry under XDG_DATA_HOME.
home=$work/home2
mkdir -p "$home" "$work/bin"
for tool in mkdir mv; do
  ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
env -u XDG_CONFIG_HOME PATH="$work/bin" HOME="$home" XDG_DATA_HOME="$work/xdg-data" \
  "$BASH" "$script" "$program" >"$work/out2.txt" 2>&1 || fail "the install failed: $(cat "$work/out2.txt")"
grep -q "xdg-mime not found" "$work/out2.txt" || fail "no word of the missing xdg-mime: $(cat "$work/out2.txt")"
entry=$work/xdg-data/applications/pennyroad.desktop
[ -f "$entry" ] || fail "no $entry"
expect_line "$entry" "Exec=$(cd "$(dirname "$program")" && pwd)/$(basename "$program") --link %u"
[ ! -e "$work/xdg-data/applications/mimeinfo.cache" ] || fail "a cache without update-desktop-database"
[ -z "$(ls -A "$home")" ] || fail "the home folder was written to: $(ls -A "$home")"

# 3. No program there.
if env -u XDG_DATA_HOME HOME="$work/home3" "$script" "$work/no-such-program" >"$work/out3.txt" 2>&1; then
  fail "a missing program was installed: $(cat "$work/out3.txt")"
fi
grep -q "no program at" "$work/out3.txt" || fail "no word of the missing program: $(cat "$work/out3.txt")"
[ ! -e "$work/home3" ] || fail "something was installed for a missing program"
echo "install-desktop: passed"
