#!/usr/bin/env bash
# Installs what the project needs, builds it and runs the whole test suite.
# Usage: scripts/test.sh [--sanitize|--tsan] [ctest arguments...]
#   --sanitize   build and test under AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/)
#   --tsan       build the engine's tests under ThreadSanitizer (build-tsan/) and run them; a race
#                fails its test (reports inside Mesa and OpenAL are suppressed:
#                tests/tsan-suppressions.txt)
#   e.g. scripts/test.sh -R Quaternion   runs only the tests whose name matches
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

build_args=()
ctest_args=()
for arg in "$@"; do
  case "$arg" in
    --sanitize) build_args+=(--sanitize) ;;
    # The engine is where the threads are (pool, io threads, HTTP listener, audio): its tests.
    --tsan) build_args+=(--tsan --target=platform_tests); ctest_args+=(-L platform_tests) ;;
    *) ctest_args+=("$arg") ;;
  esac
done

"$root/scripts/install-deps.sh"
dir=$("$root/scripts/build.sh" "${build_args[@]}" | tail -n 1)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# A test with a report exits with ThreadSanitizer's status 66 at its end, so it fails.
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$root/tests/tsan-suppressions.txt:second_deadlock_stack=1}
ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" "${ctest_args[@]}"
