#!/usr/bin/env bash
# Starts the game, sends it a quit signal once it runs, and checks that it quit through its quit
# steps (the log line of the signal, then the program's closing line) and exited 0, in time.
# Usage: check-quit-signal.sh PROGRAM RESOURCES SIGNAL [GAME ARGS...]
# (a window needs a display: run it under xvfb-run)
set -u
# Job control: the game gets its own process group and, unlike a background job of a script
# without it, does not start with SIGINT ignored.
set -m
program=$1 resources=$2 signal=$3
shift 3
log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$program" --resources "$resources" "$@" >"$log" 2>&1 &
game=$!
for _ in $(seq 300); do
  grep -q "Pennyroad started" "$log" && break
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q "Pennyroad started" "$log"; then
  cat "$log"; echo "check-quit-signal: the game did not start"; kill -KILL "$game" 2>/dev/null; exit 1
fi
sleep 1  # some frames into the run
kill -s "$signal" "$game"
# The quit steps must not take long; a game that ignores the signal is ended by force.
for _ in $(seq 200); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
kill -KILL "$game" 2>/dev/null && echo "check-quit-signal: the game was still running 20 s after $signal"
wait "$game"
status=$?
cat "$log"
fail=0
[ "$status" -eq 0 ] || { echo "check-quit-signal: the game exited with $status after $signal"; fail=1; }
grep -q "Quit requested by $signal" "$log" || { echo "check-quit-signal: no quit request for $signal in the log"; fail=1; }
grep -q "Pennyroad stopped after [0-9]* frames" "$log" || { echo "check-quit-signal: the run did not reach its end"; fail=1; }
exit $fail
