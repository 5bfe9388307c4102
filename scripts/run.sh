#!/usr/bin/env bash
# Installs what the project needs, builds it and starts the game. Arguments go to the game.
# Without arguments and without a display, the built-in pupil plays one whole match headless
# (stage 1, a seed the pupil wins) and the program ends with it.
#
# The game reports to a stand-in school server that this script runs on loopback while the game
# runs: its database (with a demo pupil) lives in the build folder, the game starts with the demo
# pupil's launch link, and at the end the script prints what the server holds of the demo pupil.
# Arguments that name a school server of their own (--school-server-url) start the game alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh" >&2
dir=$("$root/scripts/build.sh" | tail -n 1)
game="$dir/apps/pennyroad/pennyroad"
server="$dir/apps/school-server/school-server"
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  set -- --headless --autoplay --stage 1 --seed 1
fi
login=demo
uuid=5c0b1a7e-de30-4000-8000-00000000d3e0
link=(--link "pennyroad://open?uuid=$uuid")
for arg in "$@"; do
  case "$arg" in
    --school-server-url | --school-server-url=* | --help | -h | --version) exec "$game" "$@" ;;
    --link | --link=*) link=() ;;  # a link of the caller's own
  esac
done

# The demo pupil: added once (the database and the pupil's password file stay for the next run).
demo="$dir/school-demo"
db="$demo/school.db"
mkdir -p "$demo"
if ! "$server" records --db "$db" --uuid "$uuid" >/dev/null 2>&1; then
  if [ ! -s "$demo/demo-password" ]; then
    (umask 077 && openssl rand -hex 12 >"$demo/demo-password")
  fi
  "$server" add-pupil --db "$db" --login "$login" --password "$(cat "$demo/demo-password")" --uuid "$uuid" \
    >/dev/null
fi

log="$demo/server.log"
"$server" serve --db "$db" --port 0 >"$log" 2>&1 &
server_pid=$!
stop_server() {
  if kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid"
    wait "$server_pid" || true
  fi
}
trap stop_server EXIT

url=
for _ in $(seq 100); do
  url=$(sed -n 's/^listening on //p' "$log")
  [ -n "$url" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "run.sh: the school server did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.05
done
if [ -z "$url" ]; then
  echo "run.sh: the school server did not say where it listens (its log: $log)" >&2
  exit 1
fi
echo "school server: $url (log: $log); demo pupil: login $login, password in $demo/demo-password"

# The game's data folder (its outbox of records for this server) stays with the demo server's.
status=0
XDG_DATA_HOME="$demo/data" "$game" --school-server-url "$url" "${link[@]}" "$@" ||
  status=$?
stop_server

echo "school server records of the demo pupil (the 3 most recent of each):"
"$server" records --db "$db" --uuid "$uuid" --last 3
exit "$status"
