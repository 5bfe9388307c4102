#!/usr/bin/env bash
# Configures and builds the project. Usage: scripts/build.sh [--sanitize|--release] [extra cmake -D options]
# Build folders: build/ (normal), build-asan/ (AddressSanitizer + UndefinedBehaviorSanitizer) and
# build-release/ (full optimisation, for benchmarks).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

dir="$root/build"
options=(-DPENNYROAD_WERROR=ON)
for arg in "$@"; do
  case "$arg" in
    --sanitize) dir="$root/build-asan"; options+=(-DPENNYROAD_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug) ;;
    --release) dir="$root/build-release"; options+=(-DCMAKE_BUILD_TYPE=Release) ;;
    *) options+=("$arg") ;;
  esac
done

# Progress goes to standard error; standard output carries only the build folder, for the callers.
cmake -S "$root" -B "$dir" -G Ninja "${options[@]}" >&2
cmake --build "$dir" --parallel "$(nproc)" >&2
echo "$dir"
