#!/usr/bin/env bash
# Runs the fuzz driver for longer than the test command does and minimises what it finds:
#
#   tests/fuzz/run.sh --seconds N --seed S [--seed S2 ...] [--limit MS] [--no-files]
#
# Each seed runs for N seconds (default 600), the seeds side by side, on mutations of the script
# tests' do-files and the driver's seeds (tests/fuzz/seeds), some of them reading mutated copies of
# the files in tests/fuzz/files (not with --no-files), with the driver built with
# the sanitizers in build/test as scripts/test.sh builds it. A failing input ends the driver's
# process; it is saved in build/test/fuzz-findings/ as seedS-inputN.do with the report in
# seedS-inputN.txt, the seed goes on after it, and at the end every finding is minimised into
# seedS-inputN.do.min. The exit status is 0 when nothing was found. Once mended, a finding
# (minimised, or a small input that shows the same fault) goes into tests/fuzz/found/, whose
# inputs the test command replays.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
seconds=600
seeds=()
limit=1000
files=(--files "$top/tests/fuzz/files")
while [ $# -gt 0 ]; do
    case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --seed) seeds+=("$2"); shift 2 ;;
    --limit) limit=$2; shift 2 ;;
    --no-files) files=(); shift ;;
    *) echo "usage: $0 --seconds N --seed S [--seed S2 ...] [--limit MS] [--no-files]" >&2; exit 2 ;;
    esac
done
[ ${#seeds[@]} -gt 0 ] || seeds=(1)

build="$top/build/test"
"$top/scripts/deps.sh" || exit 2
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDORIR_SANITIZE=ON -DDORIR_WERROR=ON >/dev/null || exit 2
cmake --build "$build" --target dorir_fuzz || exit 2
# No strict string checks, no allocation beyond 1 GB: see tests/CMakeLists.txt.
export ASAN_OPTIONS=abort_on_error=1:max_allocation_size_mb=1024
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# One thread of the linear algebra library, as the test command has it: the driver's alarm then
# lands in the engine's own thread, and the place of an input Break cannot stop is its stack.
export OPENBLAS_NUM_THREADS=1
fuzz="$build/bin/dorir_fuzz"
out="$build/fuzz-findings"
mkdir -p "$out"

# One seed for the given seconds; after a failure it goes on with the next input.
runseed() {
    local s=$1 work="$out/work$1" next=0 end=$((SECONDS + seconds)) total=0
    mkdir -p "$work"
    while [ $SECONDS -lt $end ]; do
        "$fuzz" --corpus "$top/tests/scripts" --corpus "$top/tests/fuzz/seeds" "${files[@]}" --seed "$s" --inputs 0 --skip "$next" --seconds $((end - SECONDS)) \
            --limit "$limit" --out "$work" > "$work/run.log" 2>&1
        local st=$?
        if [ $st -eq 0 ] || [ ! -f "$work/current.n" ]; then
            tail -n 1 "$work/run.log"
            break
        fi
        local n
        n=$(cat "$work/current.n")
        cp "$work/current.do" "$out/seed$s-input$n.do"
        cp "$work/run.log" "$out/seed$s-input$n.txt"
        echo "seed $s, input $n: failed (see $out/seed$s-input$n.txt)"
        next=$((n + 1))
    done
}

for s in "${seeds[@]}"; do runseed "$s" & done
wait

status=0
shopt -s nullglob
for f in "$out"/seed*-input*.do; do
    status=1
    [ -e "$f.min" ] && continue
    echo "minimising $f"
    "$fuzz" --minimize "$f" --limit "$limit" | tail -n 1
done
exit $status
