#!/usr/bin/env bash
# Builds everything (dependencies included) with AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs the whole test suite headless.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VALKOREN_TEST_BUILD:-$ROOT/build-test}"
bash "$ROOT/scripts/setup-deps.sh"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DVALKOREN_SANITIZE=ON -DVALKOREN_TESTS=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/tests/lsan.supp:print_suppressions=0}"
cd "$BUILD"
ctest --output-on-failure -j "$(nproc)" "$@"
