#!/usr/bin/env bash
# Renders the game's music loops and sound effects into resources/Sound/ as Ogg Vorbis.
# Everything is synthesised with sox, so the sounds can be regenerated (and changed) from here.
# Usage: tools/make-sounds.sh [resource folder]   (default: the repo's resources/)
#        tools/make-sounds.sh --check             (writes nothing; names the clips out of date)
#
# Every sox run is in its repeatable mode (-R): otherwise the noise of the dice and the whoosh and
# each Ogg stream's serial number come from the clock, and no two runs give the same files.
# --check renders into a temporary folder and compares bytes with the committed clips (and lists
# clips missing or no longer made). Bytes, not decoded samples: the input to the encoder is exact,
# and libvorbis's encoder has given the same bytes for the same input for years, whereas a
# tolerance on lossy samples would be a guess either way. Should a libvorbis update change the
# bytes, the check names every clip and running this script again settles it.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
if ! command -v sox >/dev/null; then
  echo "make-sounds: sox is missing (scripts/install-deps.sh installs sox and libsox-fmt-all)" >&2
  exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if [ "$check" = 1 ]; then
  out="$work/resources"
else
  out="${1:-$root/resources}"
fi
bgm="$out/Sound/BGM"
etc="$out/Sound/Etc"
mkdir -p "$bgm" "$etc"
# Every sox run below goes through this, in repeatable mode.
sox() { command sox -R "$@"; }

rate=44100
# Mono 44.1 kHz keeps the files small; quality 3 is plenty for synthesised tones.
enc=(-r "$rate" -c 1 -C 3)

# One bar: a soft plucked chord (three notes) over a sine bass, `secs` long.
# bar NAME SECS BASS NOTE1 NOTE2 NOTE3
bar() {
  local name=$1 secs=$2 bass=$3 n1=$4 n2=$5 n3=$6
  sox -n -r "$rate" -c 1 "$work/$name.wav" \
    synth "$secs" pluck "$n1" pluck "$n2" pluck "$n3" sine "$bass" \
    remix - fade q 0.01 "$secs" 0.15 gain -n -6
}

# A melody note: short triangle tone with a quick decay.
note() {
  local name=$1 secs=$2 pitch=$3
  sox -n -r "$rate" -c 1 "$work/$name.wav" synth "$secs" triangle "$pitch" fade q 0.01 "$secs" "$(awk -v s="$secs" 'BEGIN { print s * 0.6 }')" gain -n -12
}

# loop NAME BAR_SECONDS REPEATS CHORD...   (each chord "bass n1 n2 n3")
loop() {
  local name=$1 secs=$2 repeats=$3
  shift 3
  local parts=() i=0
  for chord in "$@"; do
    # shellcheck disable=SC2086
    bar "${name}_$i" "$secs" $chord
    parts+=("$work/${name}_$i.wav")
    i=$((i + 1))
  done
  sox "${parts[@]}" "$work/${name}_phrase.wav"
  local all=()
  for ((r = 0; r < repeats; r++)); do all+=("$work/${name}_phrase.wav"); done
  sox "${all[@]}" "$work/${name}.wav" reverb 30 gain -n -3
  sox "$work/${name}.wav" "${enc[@]}" "$bgm/$name.ogg"
}

# Lobby: calm C major, I-vi-IV-V, 2 s bars, 8 bars x 2 = 32 s.
loop Lobby 2 4 "C2 C4 E4 G4" "A1 A3 C4 E4" "F1 F3 A3 C4" "G1 G3 B3 D4"
# Game: brighter and quicker, 1.5 s bars, 4 bars x 4 = 24 s.
loop Game 1.5 4 "D2 D4 F#4 A4" "B1 B3 D4 F#4" "G1 G3 B3 D4" "A1 A3 C#4 E4"
# MainBGM: warm F major, 2.5 s bars, 4 bars x 3 = 30 s.
loop MainBGM 2.5 3 "F1 F3 A3 C4" "D2 D3 F3 A3" "A#1 A#3 D4 F4" "C2 C4 E4 G4"
# BattleBGM: A minor, driving, 1.25 s bars, 4 bars x 5 = 25 s.
loop BattleBGM 1.25 5 "A1 A3 C4 E4" "F1 F3 A3 C4" "G1 G3 B3 D4" "E1 E3 G#3 B3"

# Effects, each well under a second.
fx() {
  local name=$1
  shift
  sox -n -r "$rate" -c 1 "$work/$name.wav" "$@"
  sox "$work/$name.wav" "${enc[@]}" "$etc/$name.ogg"
}
# Dice: a short wooden knock.
fx Dice synth 0.12 pluck E3 synth 0.12 brownnoise mix fade q 0.002 0.12 0.1 gain -n -3
# Coin: two bright rising bells.
note coin1 0.12 B5
note coin2 0.35 E6
sox "$work/coin1.wav" "$work/coin2.wav" "${enc[@]}" "$etc/Coin.ogg"
# Jumping: a quick upward sweep.
fx Jumping synth 0.25 sine 300-900 fade q 0.005 0.25 0.12 gain -n -4
# Flying: a soft airy whoosh.
fx Flying synth 0.7 pinknoise band 1200 800 fade h 0.25 0.7 0.35 gain -n -4
# Correct: a happy major arpeggio.
note ok1 0.1 C5
note ok2 0.1 E5
note ok3 0.3 G5
sox "$work/ok1.wav" "$work/ok2.wav" "$work/ok3.wav" "${enc[@]}" "$etc/Correct.ogg"
# Wrong: two low falling buzzes.
sox -n -r "$rate" -c 1 "$work/wrong1.wav" synth 0.18 square 220 gain -12 lowpass 1500 fade q 0.005 0.18 0.05 pad 0 0.05 gain -n -8
sox -n -r "$rate" -c 1 "$work/wrong2.wav" synth 0.25 square 185 gain -12 lowpass 1500 fade q 0.005 0.25 0.1 gain -n -8
sox "$work/wrong1.wav" "$work/wrong2.wav" "${enc[@]}" "$etc/Wrong.ogg"
# Button: a tiny click.
fx Button synth 0.06 sine 1400 fade q 0.002 0.06 0.05 gain -n -6

# The message box's button sound is loaded by name alone: from the resource folder's root, and from
# the effects' folder where the game asks for the effects it plays by name (pennyroad sets
# KSoundManager::EffectBasePath to Sound/Etc).
sox -n -r "$rate" -c 1 "$work/touch.wav" synth 0.08 sine 1800-1200 fade q 0.002 0.08 0.06 gain -n -6
sox "$work/touch.wav" "${enc[@]}" "$out/Sfx_Button_Touch.ogg"
cp "$out/Sfx_Button_Touch.ogg" "$etc/Sfx_Button_Touch.ogg"

# The clips this script makes: every Ogg under Sound/, and the one at the folder's root.
clips() {
  (
    cd "$1"
    find Sound -name '*.ogg' 2>/dev/null || true
    if [ -f Sfx_Button_Touch.ogg ]; then echo Sfx_Button_Touch.ogg; fi
  ) | LC_ALL=C sort
}

if [ "$check" = 0 ]; then
  echo "make-sounds: wrote $(clips "$out" | wc -l) clips under $out"
  exit 0
fi
committed="$root/resources"
problems=0
while IFS= read -r clip; do
  if [ ! -f "$committed/$clip" ]; then
    echo "make-sounds: missing: resources/$clip"
    problems=$((problems + 1))
  elif ! cmp -s "$out/$clip" "$committed/$clip"; then
    echo "make-sounds: differs: resources/$clip"
    problems=$((problems + 1))
  fi
done < <(clips "$out")
while IFS= read -r clip; do
  echo "make-sounds: extra: resources/$clip"
  problems=$((problems + 1))
done < <(LC_ALL=C comm -13 <(clips "$out") <(clips "$committed"))
if [ "$problems" -gt 0 ]; then
  echo "make-sounds: out of date; run tools/make-sounds.sh (or scripts/regenerate.sh) and commit what it writes"
  exit 1
fi
echo "make-sounds: $(clips "$out" | wc -l) clips up to date"
