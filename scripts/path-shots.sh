#!/usr/bin/env bash
# Pictures of the whole path a pupil takes, from the real window on a virtual display (xvfb-run,
# 1280 x 720), driven by real X11 mouse clicks (xdotool) and taken of the whole screen
# (ImageMagick's import), independent of the game's own input and screenshot code:
#   01-opening.png       the opening picture, fully faded in
#   02-login.png         the login panel over the lobby, once the opening has faded out
#   03-lobby.png         the lobby's start page after a real login (a demo pupil of a stand-in
#                        school server that the script runs on loopback)
#   04-stage-select.png  the stage selection popup with its six stages, from the lobby page
#   05-guide.png         the first page of the game guide
#   06-match.png         stage 1 with a fixed seed, waiting for the pupil's roll
#   07-match-roll.png    the same match just after a real click on the roll button, dice in the air
#   08-result.png        the result window at the end of an autoplayed match (this takes about ten
#                        minutes: a whole match in real time, stage 6 with a seed that ends early)
# Usage: scripts/path-shots.sh OUT_DIR [PROGRAM]   (PROGRAM defaults to the build's pennyroad)
#        scripts/path-shots.sh --no-result OUT_DIR [PROGRAM]   (all but the minutes-long result)
# A step that cannot be taken says why and the others go on; the exit status is 1 when any failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# ---- The lobby's buttons (screen pixels of the 1280 x 720 window, x from the left, y from the top;
# from the layouts of tools/lobby-windows/ and tools/school-windows/)
LOGIN_ID=640,205          # the login panel's id field
LOGIN_PASSWORD=590,295    # its password field
LOGIN_BUTTON=505,510      # its login button
LOBBY_PLAY=640,435        # the start page's play button, then the lobby page's stage selection
LOBBY_POPUP_CLOSE=1163,57 # the stage selection popup's close button
LOBBY_GUIDE=350,590       # the lobby page's game guide button
# ----

# The roll button's middle (the match's heads-up window) and how long the opening lasts: its fades
# and its hold (tools/opening/make_opening.py), with a second to spare.
ROLL=1119,360
OPENING_SHOWN_AFTER=1.2
OPENING_OVER_AFTER=3.5
# The match for the result: stage 6 with seed 16 is over in under ten minutes of game time (three
# pawns out before the turn limit), where most matches take a quarter of an hour.
RESULT_MATCH=(--stage 6 --seed 16)
RESULT_WAIT_SECONDS=1500

result=1
if [ "${1:-}" = "--no-result" ]; then
  result=0
  shift
fi
out=${1:-}
if [ -z "$out" ]; then
  sed -n '2,17p' "$0"
  exit 2
fi
program=${2:-$root/build/apps/pennyroad/pennyroad}

if [ -z "${PATH_SHOTS_ON_DISPLAY:-}" ]; then
  for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "path-shots: $tool is missing (scripts/install-deps.sh)"; exit 2; }
  done
  [ -x "$program" ] || { echo "path-shots: $program is not built (scripts/build.sh)"; exit 2; }
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  args=("$out" "$program")
  [ "$result" -eq 1 ] || args=(--no-result "${args[@]}")
  PATH_SHOTS_ON_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" "$0" "${args[@]}"
fi

work=$(mktemp -d)
game=""
failed=0
server=""
cleanup() {
  [ -n "$game" ] && kill -TERM "$game" 2>/dev/null
  [ -n "$server" ] && kill -TERM "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A stand-in school server on loopback with one demo pupil, for the login and the lobby's session.
school=$(dirname "$(dirname "$program")")/school-server/school-server
password=$(openssl rand -hex 12)
url=""
if [ -x "$school" ] &&
  "$school" add-pupil --db "$work/school.db" --login demo --password "$password" \
    --uuid 5c0b1a7e-de30-4000-8000-00000000d3e1 >/dev/null 2>&1; then
  "$school" serve --db "$work/school.db" --port 0 >"$work/server.log" 2>&1 &
  server=$!
  for _ in $(seq 100); do
    url=$(sed -n 's/^listening on //p' "$work/server.log")
    [ -n "$url" ] && break
    sleep 0.05
  done
fi
[ -n "$url" ] || echo "path-shots: no stand-in school server ($school); the lobby's steps after the login fail"

# Starts the game with "$@" (silent, fresh settings so the window has its default size), its log in
# $work/NAME.log, and waits for its window to show.
log=""
start_game() {
  log="$work/$1.log"
  shift
  PENNYROAD_AUDIO=null XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$program" "$@" \
    >"$log" 2>&1 &
  game=$!
  xdotool search --sync --onlyvisible --pid "$game" >/dev/null 2>&1
  # The first frames: the window shows before its first picture is drawn.
  sleep 0.3
}

stop_game() {
  if [ -n "$game" ]; then
    kill -TERM "$game" 2>/dev/null
    wait "$game" 2>/dev/null
    game=""
  fi
}

alive() { [ -n "$game" ] && kill -0 "$game" 2>/dev/null; }

shot() {
  if ! alive; then
    echo "path-shots: $1 not taken: the game has ended (its log: $(tail -n 3 "$log" | tr '\n' ' '))"
    failed=1
    return 1
  fi
  import -window root "$out/$1.png" && echo "$out/$1.png"
}

click() { xdotool mousemove --sync "${1%,*}" "${1#*,}" click 1; }

# A lobby step: clicks `where`, waits and takes `name`.
lobby_step() {
  click "$2"
  sleep 1
  shot "$1"
}

# The opening, then the lobby with its login panel, a real login, and the lobby's pages.
start_game lobby ${url:+--school-server-url "$url"}
sleep "$OPENING_SHOWN_AFTER"
shot 01-opening
sleep "$(awk -v a="$OPENING_OVER_AFTER" -v b="$OPENING_SHOWN_AFTER" 'BEGIN { print a - b }')"
shot 02-login
click "$LOGIN_ID"
xdotool type --delay 30 demo
click "$LOGIN_PASSWORD"
xdotool type --delay 30 "$password"
lobby_step 03-lobby "$LOGIN_BUTTON"
click "$LOBBY_PLAY"  # the start page's play: the lobby page (no stage is preset)
sleep 1
lobby_step 04-stage-select "$LOBBY_PLAY"
click "$LOBBY_POPUP_CLOSE"
sleep 0.5
lobby_step 05-guide "$LOBBY_GUIDE"
stop_game

# A match: stage 1 with a fixed seed, in which the pupil rolls first.
start_game match --stage 1 --seed 7
sleep 6
shot 06-match
click "$ROLL"
sleep 0.8
shot 07-match-roll
stop_game

# The result: the built-in pupil plays a whole match through the buttons; the picture is taken a
# second after the match says it is over, while its result window is up (the built-in pupil must
# wait on the result window for it: one that quits the game with the match leaves nothing to take).
if [ "$result" -eq 1 ]; then
  start_game result --autoplay "${RESULT_MATCH[@]}"
  waited=0
  while alive && ! grep -q "\[BoardGame\] Result" "$log" && [ "$waited" -lt "$RESULT_WAIT_SECONDS" ]; do
    sleep 1
    waited=$((waited + 1))
  done
  if grep -q "\[BoardGame\] Result" "$log"; then
    sleep 1
    shot 08-result
  else
    echo "path-shots: 08-result not taken: the match did not end within $RESULT_WAIT_SECONDS s"
    failed=1
  fi
  stop_game
fi

if grep -h "\[error\]" "$work"/*.log 2>/dev/null | head -n 5 | grep -q .; then
  echo "path-shots: the game logged errors:"
  grep -h "\[error\]" "$work"/*.log | head -n 5
  failed=1
fi
exit "$failed"
