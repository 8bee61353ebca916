#!/usr/bin/env bash
# The cost of a small session with the BLAS library left to its own number of threads
# (OPENBLAS_NUM_THREADS unset): dorir-wx running a one-line do-file (display 1) beside Rscript
# running cat(1), RUNS times each; GNU time gives the wall time and the processor time (user +
# system), whose ratio is the share of a core the run kept busy (100% is one core). Then the
# product of two 2000 x 2000 matrices in Vuro beside R's %*%, each in a session of its own with
# the library's threads, to show that a large operation still shares its work among them.
# Prints the medians, the Dorir / R ratios and, for the times, their spread.
#   bench/run_idle.sh            11 runs
#   RUNS=5 bench/run_idle.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-11}
unset OPENBLAS_NUM_THREADS OMP_NUM_THREADS

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir-wx >/dev/null

work=$(mktemp -d "$build/idle.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
printf 'display 1\n' > "$work/one.do"
printf 'vuro: A = uniform(2000, 2000); B = uniform(2000, 2000); timer_clear(1); timer_on(1); C = A * B; timer_off(1); printf("%%9.1f\\n", 1000 * timer_value(1)[1])\n' > "$work/product.do"

# "name wall cpu%" lines of one command, runs times
measure() {
  local name=$1; shift
  for i in $(seq "$runs"); do
    /usr/bin/time -f "$name %e %U %S" "$@" 2>&1 >/dev/null | tail -1
  done
}
cd "$work"
d=$(measure dorir env HOME="$work/home" TERM=dumb "$build/bin/dorir-wx" -q -b do one.do)
r=$(measure R Rscript --vanilla -e 'cat(1)')
median() { sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.3f", m}'; }
col() { printf '%s\n' "$1" | awk -v c="$2" '{print $c}'; }
cpu() { printf '%s\n' "$1" | awk '{print ($3 + $4)}'; }
share() { printf '%s\n' "$1" | awk '{print ($2 > 0 ? 100 * ($3 + $4) / $2 : 0)}'; }
echo "a one-line do-file with the BLAS library's own threads, $runs runs"
printf '%-26s %10s %10s %10s\n' "" "wall s" "cpu s" "cpu %"
printf '%-26s %10s %10s %10.0f\n' "dorir-wx: display 1" "$(col "$d" 2 | median)" "$(cpu "$d" | median)" "$(share "$d" | median)"
printf '%-26s %10s %10s %10.0f\n' "Rscript: cat(1)" "$(col "$r" 2 | median)" "$(cpu "$r" | median)" "$(share "$r" | median)"
dp=$(for i in 1 2 3; do env HOME="$work/home" TERM=dumb "$build/bin/dorir-wx" -q -b do product.do >/dev/null; grep -E '^ +[0-9.]+$' product.log | tail -1; done)
rp=$(for i in 1 2 3; do Rscript --vanilla -e 'A <- matrix(runif(4e6), 2000); B <- matrix(runif(4e6), 2000); cat(sprintf("%.1f\n", 1000 * system.time(C <- A %*% B)[["elapsed"]]))'; done)
echo "product of two 2000 x 2000 matrices, 3 runs (milliseconds)"
printf '%-26s %10s\n' "Vuro: C = A * B" "$(printf '%s\n' "$dp" | median)"
printf '%-26s %10s\n' "R: C <- A %*% B" "$(printf '%s\n' "$rp" | median)"
