#!/usr/bin/env bash
# Runs the fuzz driver for longer than the test command does and minimises what it finds:
#
#   tests/fuzz/run.sh --seconds N --seed S [--seed S2 ...] [--limit MS]
#
# Each seed runs for N seconds (default 600), the seeds side by side. The driver is built with
# the sanitizers in build/test, as scripts/test.sh builds it. Every failing input is saved in
# build/test/fuzz-findings/ as NAME.do with its report NAME.txt, and minimised into NAME.do.min.
# The exit status is 0 when nothing was found.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
seconds=600
seeds=()
limit=1000
while [ $# -gt 0 ]; do
    case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --seed) seeds+=("$2"); shift 2 ;;
    --limit) limit=$2; shift 2 ;;
    *) echo "usage: $0 --seconds N --seed S [--seed S2 ...] [--limit MS]" >&2; exit 2 ;;
    esac
done
[ ${#seeds[@]} -gt 0 ] || seeds=(1)

build="$top/build/test"
"$top/scripts/deps.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDORIR_SANITIZE=ON -DDORIR_WERROR=ON >/dev/null
cmake --build "$build" --target dorir_fuzz
export ASAN_OPTIONS=abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

out="$build/fuzz-findings"
mkdir -p "$out"
pids=()
for s in "${seeds[@]}"; do
    "$build/bin/dorir_fuzz" --corpus "$top/tests/scripts" --seed "$s" --inputs 0 --seconds "$seconds" \
        --limit "$limit" --keep-going --out "$out" > "$out/seed$s.log" 2>&1 &
    pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
for s in "${seeds[@]}"; do tail -n 1 "$out/seed$s.log"; done

shopt -s nullglob
for f in "$out"/seed*-input*.do; do
    [ -e "$f.min" ] && continue
    echo "minimising $f"
    "$build/bin/dorir_fuzz" --minimize "$f" --limit "$limit" | tail -n 1 || true
done
exit $status
