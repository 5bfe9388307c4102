#!/usr/bin/env bash
# Configures and builds the project.
# Usage: scripts/build.sh [--sanitize|--tsan|--release] [--target=NAME]... [extra cmake -D options]
# Build folders: build/ (normal), build-asan/ (AddressSanitizer + UndefinedBehaviorSanitizer),
# build-tsan/ (ThreadSanitizer) and build-release/ (full optimisation, for benchmarks).
# --target=NAME builds only that target (and what it needs); repeat it for several.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

dir="$root/build"
options=(-DPENNYROAD_WERROR=ON)
targets=()
for arg in "$@"; do
  case "$arg" in
    # Benchmarks measure the optimised build; under the sanitizers they would only cost build time.
    --sanitize) dir="$root/build-asan"; options+=(-DPENNYROAD_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DPENNYROAD_BENCH=OFF) ;;
    # Optimised with debug information: ThreadSanitizer is slow enough at -O0 to change timings.
    --tsan) dir="$root/build-tsan"; options+=(-DPENNYROAD_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
    --target=*) targets+=(--target "${arg#--target=}") ;;
    --release) dir="$root/build-release"; options+=(-DCMAKE_BUILD_TYPE=Release) ;;
    *) options+=("$arg") ;;
  esac
done

# Progress goes to standard error; standard output carries only the build folder, for the callers.
cmake -S "$root" -B "$dir" -G Ninja "${options[@]}" >&2
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}" >&2
echo "$dir"
