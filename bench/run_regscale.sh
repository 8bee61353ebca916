#!/usr/bin/env bash
# regress at scale beside R's lm.fit (the model matrix given), run turn by turn and bound to
# one processor with one BLAS thread (bench/interleave.sh): y on ten uniform regressors and a
# constant, y = x + 2 x2 + ... + 10 x10 plus uniform noise, at each size. _regress is the
# engine's regress (the engine alone has no system directory, where the program regress, which
# hands its line to _regress, lives). Prints the median times, their ratio (Dorir / R; below 1
# means Dorir is faster), the spread of the run-by-run ratios, and how the time grows from the
# smallest size.
#   bench/run_regscale.sh                      1e6, 3e6 and 1e7 observations, 5 runs
#   SIZES="1000000 3000000" RUNS=3 bench/run_regscale.sh
#   BUILDS="build/bench-before build/bench" bench/run_regscale.sh   two builds beside R
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
sizes=${SIZES:-1000000 3000000 10000000}
runs=${RUNS:-5}
export OPENBLAS_NUM_THREADS=1

"$top/scripts/deps.sh" --bench
. "$top/bench/interleave.sh"
dorir_builds dorir_bench_serve
. "$top/bench/ratios.sh"
describe() { echo "regress y x x2-x10|lm.fit(X1, y)"; }
xs="x"
ysum="x"
for j in 2 3 4 5 6 7 8 9 10; do
  xs+=" x$j"
  ysum+=" + $j*x$j"
done
for n in $sizes; do
  dorir_sides "$n" $((n * 120 / 1000000 + 64))
  for s in "${sides[@]}"; do
    side_runs "$s" "set obs $n" "set seed 1"
    for x in $xs; do side_runs "$s" "generate double $x = runiform()"; done
    side_runs "$s" "generate double y = $ysum + runiform()"
  done
  side_start "r$n" Rscript --vanilla "$top/bench/serve.R"
  side_runs "r$n" "set.seed(1); n <- $n; X <- matrix(runif(n * 10), n); y <- drop(X %*% (1:10)) + runif(n); X1 <- cbind(1, X)"
  for ((run = 0; run < runs; run++)); do
    for s in "${sides[@]}"; do side_time "$s" regress "_regress y $xs"; done
    side_time "r$n" regress "fit <- lm.fit(X1, y)"
  done
  sides_report "$n" "r$n" "regress, $n observations, R with one BLAS thread, $runs runs" regress
  echo
done
