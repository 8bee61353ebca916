#!/usr/bin/env bash
# Installs what is missing, checks that every include keeps to its floor, builds everything with
# AddressSanitizer and UndefinedBehaviorSanitizer (warnings are errors) and runs every test (unit
# tests and script tests). Any sanitizer report fails the run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
"$top/scripts/check-layers.sh"
build="$top/build/test"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDORIR_SANITIZE=ON -DDORIR_WERROR=ON >/dev/null
cmake --build "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
