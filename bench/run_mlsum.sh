#!/usr/bin/env bash
# Builds the likelihood-sum benchmark in Release and runs it beside the same work in R on the
# same data shape: mlmatsum (Σ w·x x' over ten covariates and a constant) against R's
# crossprod(X, w * X), and mlvecsum (Σ f·x') against colSums(f * X), over
# 1,000,000 observations. Prints the median times and their ratios (Dorir / R; below 1 means
# Dorir is faster). Both sides run single-threaded BLAS.
#   bench/run_mlsum.sh            1,000,000 observations, 5 runs
#   OBS=200000 RUNS=3 bench/run_mlsum.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
export OBS=${OBS:-1000000}
export OPENBLAS_NUM_THREADS=1

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_mlsum >/dev/null

dorir=$("$build/bin/dorir_bench_mlsum" "$runs")
r=$(Rscript --vanilla - "$runs" <<'RCODE'
runs <- as.integer(commandArgs(trailingOnly = TRUE)[1])
n <- as.integer(Sys.getenv("OBS"))
set.seed(1)
X <- cbind(matrix(runif(n * 10), n), 1)
w <- runif(n)
f <- runif(n)
ms <- function(g) { t0 <- proc.time()[["elapsed"]]; g(); (proc.time()[["elapsed"]] - t0) * 1000 }
line <- function(name, g) cat(name, sprintf("%.1f", replicate(runs, ms(g))), "\n")
line("crossprod", function() H <- crossprod(X, w * X))
line("colSums", function() g <- colSums(f * X))
RCODE
)
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
get() { printf '%s\n' "$1" | awk -v k="$2" '$1 == k {$1 = ""; print}' | median; }
echo "likelihood sums, $OBS observations x 10 covariates and a constant, $runs runs (milliseconds, medians)"
printf '%-28s %-30s %10s %10s %7s\n' Dorir R "Dorir ms" "R ms" ratio
row() {
  local a b
  a=$(get "$dorir" "$3"); b=$(get "$r" "$4")
  printf '%-28s %-30s %10s %10s %7s\n' "$1" "$2" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}')"
}
row "mlmatsum L H = w" "crossprod(X, w * X)" mlmatsum crossprod
row "mlvecsum L g = f" "colSums(f * X)" mlvecsum colSums
