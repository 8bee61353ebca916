#!/usr/bin/env bash
# sort at scale beside R's data.table (setorder on one thread), run turn by turn and bound to
# one processor (bench/interleave.sh): at each size, n observations with an identifier, a long
# w of values up to 2.1e9 (few ties), a long k of values up to n (ties), three doubles d, e, f
# and a long r, by which every run first scrambles the order on both sides. Timed: sort w against
# setorder(dt, w), and at the sizes KEYSIZES names also sort k e f and sort d. Prints the median
# times, their ratio (Dorir / R; below 1 means Dorir is faster) and the spread of the run-by-run
# ratios, and how the time of sort w grows from the smallest size. Beside them runs the machine's
# own floor of the two steps the sort's tie order takes (bench_sortfloor.cpp): n random exchanges
# of one-word records, as the shuffle makes them, and a comparison sort of those records, with
# their medians and growth.
#   bench/run_sortscale.sh                       1e6, 3e6 and 3e7 observations, 5 runs
#   SIZES="1000000 3000000" KEYSIZES=3000000 RUNS=3 bench/run_sortscale.sh
#   BUILDS="build/bench-before build/bench" bench/run_sortscale.sh   two builds beside R
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
sizes=${SIZES:-1000000 3000000 30000000}
keysizes=${KEYSIZES:-30000000}
runs=${RUNS:-5}

"$top/scripts/deps.sh" --bench
. "$top/bench/interleave.sh"
dorir_builds dorir_bench_serve dorir_bench_sortfloor
. "$top/bench/ratios.sh"
describe() {
  case $1 in
    wide) echo "sort w (long up to 2.1e9)|setorder(dt, w)" ;;
    keys3) echo "sort k e f (long, double, double)|setorder(dt, k, e, f)" ;;
    double) echo "sort d (double)|setorder(dt, d)" ;;
  esac
}
declare -A keys=([wide]="w" [keys3]="k e f" [double]="d")
declare -A rkeys=([wide]="w" [keys3]="k, e, f" [double]="d")
for n in $sizes; do
  works=(wide)
  case " $keysizes " in *" $n "*) works+=(keys3 double) ;; esac
  dorir_sides "$n" $((n * 48 / 1000000 + 64))
  for s in "${sides[@]}"; do
    side_runs "$s" "set obs $n" "set seed 1" "generate long id = _n" "generate long r = runiform() * 2147483000" \
      "generate long w = runiform() * 2147483000" "generate long k = floor(runiform() * $n)" "generate double d = runiform()" \
      "generate double e = runiform()" "generate double f = runiform()"
  done
  side_start "r$n" Rscript --vanilla "$top/bench/serve.R"
  side_start "fl$n" "${builds[0]}/bin/dorir_bench_sortfloor"
  side_runs "fl$n" "make $n"
  side_runs "r$n" "set.seed(1); n <- $n; dt <- data.table(id = seq_len(n), r = sample.int(2147483000L, n, TRUE), w = sample.int(2147483000L, n, TRUE), k = as.integer(floor(runif(n) * n)), d = runif(n), e = runif(n), f = runif(n))"
  for ((run = 0; run < runs; run++)); do
    for w in "${works[@]}"; do
      for s in "${sides[@]}"; do
        side_runs "$s" "sort r"
        side_time "$s" "$w" "sort ${keys[$w]}"
      done
      side_runs "r$n" "setorder(dt, r)"
      side_time "r$n" "$w" "setorder(dt, ${rkeys[$w]})"
    done
    side_runs "fl$n" scramble
    side_time "fl$n" swaps swaps
    side_time "fl$n" sort sort
  done
  side_end "fl$n"
  sides_report "$n" "r$n" "sort, $n observations, data.table on one thread, $runs runs" wide
  growth peerwide "$n" "$(side_median "r$n" wide)" "data.table: wide"
  echo "the machine's floor: $n random exchanges of one-word records $(side_median "fl$n" swaps) ms, std::sort of them $(side_median "fl$n" sort) ms"
  growth floorswaps "$n" "$(side_median "fl$n" swaps)" "the floor's random exchanges"
  growth floorsort "$n" "$(side_median "fl$n" sort)" "the floor's std::sort"
  echo
done
