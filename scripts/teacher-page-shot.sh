#!/usr/bin/env bash
# Writes a screenshot of the school server's teacher page as a real browser shows it: starts the
# server on a free loopback port over a made-up class (`school-server demo-class`) with a teacher
# password made for this run only, loads /teacher in headless Chromium, and stops the server.
# Chromium (Debian's package) is installed when missing; only this script needs it, so
# install-deps.sh leaves it out.
# Usage: scripts/teacher-page-shot.sh OUT.png [build folder, default: scripts/build.sh's]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 OUT.png [build folder]" >&2; exit 2; }
out=$(realpath -m "$1")

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
if ! command -v chromium >/dev/null; then
  echo "teacher-page-shot: installing chromium" >&2
  export DEBIAN_FRONTEND=noninteractive
  if ! as_root apt-get install -y --no-install-recommends chromium; then
    as_root apt-get update
    as_root apt-get install -y --no-install-recommends chromium
  fi
fi

dir=${2:-$("$root/scripts/build.sh" | tail -n 1)}
program="$dir/apps/school-server/school-server"
[ -x "$program" ] || { echo "teacher-page-shot: no $program (build first)" >&2; exit 1; }

work=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

"$program" demo-class --db "$work/school.db" >/dev/null
# A random password that lives as long as this run's server: it goes to the browser in the URL
# (so it shows in the process list for that second), and to the server in a file of its own.
password=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
(umask 077 && printf '%s\n' "$password" > "$work/teacher-password")
"$program" serve --db "$work/school.db" --port 0 --teacher-password-file "$work/teacher-password" \
  --utc-offset +09:00 > "$work/server.out" 2> "$work/server.log" &
server=$!
for _ in $(seq 100); do
  grep -q '^listening on ' "$work/server.out" 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
base=$(sed -n 's/^listening on http:\/\///p' "$work/server.out")
if [ -z "$base" ]; then
  echo "teacher-page-shot: the server did not start:" >&2
  cat "$work/server.log" >&2
  exit 1
fi

# Chromium refuses its sandbox to root; as any other user it keeps it.
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
rm -f "$out"
# The user name and password in the URL answer the page's Basic challenge.
chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync "${sandbox[@]}" --user-data-dir="$work/chromium" \
  --screenshot="$out" --window-size=1280,900 "http://teacher:$password@$base/teacher" \
  > "$work/chromium.log" 2>&1 || true

if [ ! -s "$out" ] || ! grep -q 'GET /teacher 200' "$work/server.log"; then
  echo "teacher-page-shot: no screenshot of the page; Chromium said:" >&2
  cat "$work/chromium.log" >&2
  echo "and the server:" >&2
  cat "$work/server.log" >&2
  exit 1
fi
echo "teacher-page-shot: $out"
