#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang into build-fuzz/ and runs each over its seed
# corpus for a while. A target stops at its first crash, leak, hang or sanitizer report; the
# others still run, and the end lists every target that failed and where each failing input was
# written. Exits non-zero when any target failed.
#
#   scripts/fuzz.sh [seconds per target, default 30] [target filter, a substring of the name]
set -euo pipefail

seconds="${1:-30}"
filter="${2:-}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"

"$root/scripts/install-deps.sh"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DPENNYROAD_FUZZ=ON \
  -DPENNYROAD_TESTS=OFF -DPENNYROAD_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_targets

# The longest input worth trying per target: enough for the format's structure, short enough to
# keep each run fast.
max_len() {
  case "$1" in
    SceneFileFuzz|XmlFuzz|JsonFuzz) echo 8192 ;;
    # The seed files are whole small files: a cut one is mostly refused at once.
    PngFuzz|AudioFuzz|FontFuzz) echo 8192 ;;
    ListenerRequestFuzz|DataTableFuzz|SchoolApiFuzz|SchoolAnswerFuzz) echo 2048 ;;
    TextLayoutFuzz|RichTextFuzz) echo 2048 ;;
    SettingsFuzz|BinaryReaderFuzz) echo 1024 ;;
    GraphFuzz|JsonObjectFuzz) echo 2048 ;;
    # A workbook is a zip archive of several parts: its seeds are whole small files.
    WorkbookFuzz) echo 16384 ;;
    *) echo 256 ;;
  esac
}

ran=0
failed=()
for source in "$root"/fuzz/*Fuzz.cpp; do
  name="$(basename "$source" .cpp)"
  if [ -n "$filter" ] && [[ "$name" != *"$filter"* ]]; then
    continue
  fi
  seeds="$root/fuzz/corpus/${name%Fuzz}"
  # New inputs the fuzzer finds go to a scratch corpus, so the checked-in seeds stay hand-written.
  work="$build/corpus/$name"
  artifacts="$build/artifacts/$name/"
  mkdir -p "$work" "$artifacts"
  echo "== $name: ${seconds}s over $seeds"
  log="$build/artifacts/$name.log"
  # PENNYROAD_AUDIO=null: nothing here should touch a sound device. Leaks inside libraries are
  # listed in fuzz/lsan.supp; which of them matched is not printed after every input's leak check.
  if ! PENNYROAD_AUDIO=null LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0" \
      "$build/fuzz/$name" "$work" "$seeds" \
      -max_total_time="$seconds" -max_len="$(max_len "$name")" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts" -print_final_stats=1 >"$log" 2>&1; then
    tail -n 60 "$log"
    echo
    echo "fuzz: $name failed; the full log is $log"
    failed+=("$name")
  else
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+.*DONE)" "$log" | sed "s/^/  /" || true
  fi
  ran=$((ran + 1))
done

if [ "$ran" -eq 0 ]; then
  echo "fuzz: no target matches '$filter'" >&2
  exit 1
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo
  echo "fuzz: ${#failed[@]} of $ran target(s) found a failing input:"
  for name in "${failed[@]}"; do
    echo "  $name (log: $build/artifacts/$name.log)"
    grep -E "^Test unit written to" "$build/artifacts/$name.log" | sed 's/^/    /' || true
  done
  echo "Replay one with build-fuzz/fuzz/<Target> <file>; once fixed, copy the file into"
  echo "fuzz/corpus/<Name>/ so the test suite replays it."
  exit 1
fi
echo "fuzz: $ran target(s) ran ${seconds}s each without a finding"
