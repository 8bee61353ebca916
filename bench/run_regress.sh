#!/usr/bin/env bash
# Builds the regression benchmark in Release and runs it beside the same work in R on the same
# data shape: regress of y on 10 regressors over 1,000,000 observations against R's lm.fit
# (the model matrix given) and lm() (a formula), correlate of the 10 regressors against
# cor(), and regress y x x2 x3 (x3 x4 x5 x6) (two-stage least squares), plain and robust,
# against AER's ivreg() and ivreg() with sandwich's vcovHC(type = "HC1"). Prints the median
# times and their ratios (Dorir / R; below 1 means Dorir is faster).
# Both sides run single-threaded BLAS.
#   bench/run_regress.sh            1,000,000 observations, 5 runs
#   OBS=200000 RUNS=3 bench/run_regress.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
export OBS=${OBS:-1000000}
export OPENBLAS_NUM_THREADS=1

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_regress >/dev/null

dorir=$("$build/bin/dorir_bench_regress" "$runs")
r=$(Rscript --vanilla - "$runs" <<'RCODE'
runs <- as.integer(commandArgs(trailingOnly = TRUE)[1])
n <- as.integer(Sys.getenv("OBS"))
set.seed(1)
X <- matrix(runif(n * 10), n)
y <- drop(X %*% (1:10)) + runif(n)
d <- data.frame(y = y, X)
X1 <- cbind(1, X)
ms <- function(f) { t0 <- proc.time()[["elapsed"]]; f(); (proc.time()[["elapsed"]] - t0) * 1000 }
line <- function(name, f) cat(name, sprintf("%.1f", replicate(runs, ms(f))), "\n")
line("lm.fit", function() fit <- lm.fit(X1, y))
line("lm", function() fit <- lm(y ~ ., data = d))
line("cor", function() C <- cor(X))
suppressMessages({ library(AER); library(sandwich) })
f <- y ~ X1 + X2 + X3 | X3 + X4 + X5 + X6
line("ivreg", function() fit <- ivreg(f, data = d))
line("ivreg+vcovHC", function() { fit <- ivreg(f, data = d); V <- vcovHC(fit, type = "HC1") })
RCODE
)
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
get() { printf '%s\n' "$1" | awk -v k="$2" '$1 == k {$1 = ""; print}' | median; }
echo "regress and correlate, $OBS observations x 10 regressors, $runs runs (milliseconds, medians)"
printf '%-30s %-26s %10s %10s %7s\n' Dorir R "Dorir ms" "R ms" ratio
row() {
  local a b
  a=$(get "$dorir" "$3"); b=$(get "$r" "$4")
  printf '%-30s %-26s %10s %10s %7s\n' "$1" "$2" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}')"
}
row "regress y x x2-x10" "lm.fit(X1, y)" regress lm.fit
row "regress y x x2-x10" "lm(y ~ ., data = d)" regress lm
row "correlate x x2-x10" "cor(X)" correlate cor
row "regress y x x2 x3 (x3 x4-x6)" "ivreg()" ivregress ivreg
row "  ..., robust" "ivreg() + vcovHC(HC1)" ivrobust ivreg+vcovHC
