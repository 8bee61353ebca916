#!/usr/bin/env bash
# Installs what is missing, checks that every include keeps to its floor, builds everything with
# AddressSanitizer and UndefinedBehaviorSanitizer (warnings are errors) and the checks of the
# engine's structures after every command (DORIR_CHECKS), checks with nm that no object refers to
# a higher floor or into a handler file, checks that every file with state registers its reset,
# builds everything once more optimised (RelWithDebInfo, warnings
# are errors: the optimiser's analysis finds what the Debug build does not), and runs every test
# (unit tests and script tests) on the first build, then the unit tests once more in one process,
# shuffled and repeated, so that state one test leaves behind cannot decide another. Any
# sanitizer report fails the run. Last it prints the structure counts (scripts/structure-counts.sh)
# and fails when one of those that may only fall rose above its limit (scripts/structure-limits.txt).
# Its last line says whether every step passed, or which one failed, as its exit status does.
# DORIR_JOBS=N holds the builds and ctest to N jobs at a time (the number of processors by
# default); the shuffled unit run is one process.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/jobs.sh"
step=""
summary=""
ended() {
  local rc=$?
  trap - EXIT
  [ -n "$summary" ] && rm -f "$summary"
  if [ "$rc" -ne 0 ]; then
    echo "scripts/test.sh: failed at $step (exit status $rc)"
  fi
  exit "$rc"
}
trap ended EXIT
# A Break (or a signal that ends the run) ends it through the same last line.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
step="installing what is missing (scripts/deps.sh)"
"$top/scripts/deps.sh"
step="the include check (scripts/check-layers.sh)"
"$top/scripts/check-layers.sh"
build="$top/build/test"
step="the sanitized build (build/test)"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDORIR_SANITIZE=ON -DDORIR_WERROR=ON -DDORIR_CHECKS=ON >/dev/null
cmake --build "$build" --parallel "$jobs"
step="the check of what the build resolved (scripts/check-layers.sh --objects)"
"$top/scripts/check-layers.sh" --objects "$build"
step="the resetters' check (scripts/check-resets.sh)"
"$top/scripts/check-resets.sh" "$build"
# The optimised build's tests are those of the first build: it is built, not run.
step="the optimised build (build/rel)"
cmake -S "$top" -B "$top/build/rel" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORIR_WERROR=ON >/dev/null
cmake --build "$top/build/rel" --parallel "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The leak check's suppressions (the caches the font and toolkit libraries keep for the life of
# the process) are built into the sanitized programs (engine/base/sanitizers.cpp): no option
# names a path, so the tree may stand in a folder of any name.
# The tests run many programs at once: one BLAS thread each keeps them from crowding the machine.
export OPENBLAS_NUM_THREADS=1
step="the tests (ctest)"
summary=$(mktemp)
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" | tee "$summary"
# ctest's own summary: "100% tests passed, 0 tests failed out of N", and the tests it skipped.
total=$(sed -n 's/^.*tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$summary" | tail -1)
skipped=$(grep -c '(Skipped)$' "$summary" || true)
# DORIR_SHUFFLE_SEED repeats an order that failed.
seed=${DORIR_SHUFFLE_SEED:-$((RANDOM % 99999 + 1))}
step="the unit tests shuffled and repeated (DORIR_SHUFFLE_SEED=$seed repeats them)"
echo "unit tests in one process, shuffled with seed $seed and repeated (DORIR_SHUFFLE_SEED=$seed repeats it)"
(cd "$build/tests" && "$build/bin/dorir_unit" --gtest_shuffle --gtest_repeat=3 --gtest_random_seed="$seed" --gtest_brief=1)
step="the structure counts (scripts/structure-counts.sh)"
"$top/scripts/structure-counts.sh" --build "$build" --check "$top/scripts/structure-limits.txt"
skips=""
[ "$skipped" -gt 0 ] && skips=" ($skipped of them skipped)"
echo "scripts/test.sh: all ${total:-0} tests passed$skips, and every other step: the include and build checks," \
  "both builds, the shuffled unit run and the structure counts"
