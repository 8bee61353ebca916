#!/usr/bin/env bash
# Builds the benchmark of conditional logit, multinomial logit and quantile regression in
# Release and runs it beside the same fits in R on the same deterministic data: _clogit on
# 100,000 observations in groups of 5 with 2 positives and 5 covariates against
# survival::clogit(method = "exact"), _mlogit of 4 outcomes on 5 covariates over 100,000
# observations against nnet::multinom(), and _qreg on 5 covariates over 20,000 observations
# against quantreg::rq(method = "br"). Prints the times and their ratios (Dorir / R; below 1
# means Dorir is faster). Both sides run single-threaded BLAS.
#   bench/run_otherml.sh            1 run
#   RUNS=3 COBS=20000 bench/run_otherml.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-1}
export COBS=${COBS:-100000} MOBS=${MOBS:-100000} QOBS=${QOBS:-20000}
export OPENBLAS_NUM_THREADS=1

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_otherml >/dev/null

dorir=$("$build/bin/dorir_bench_otherml" "$runs")
r=$(Rscript --vanilla - "$runs" <<'RCODE'
suppressMessages({library(survival); library(nnet); library(quantreg)})
runs <- as.integer(commandArgs(trailingOnly = TRUE)[1])
data <- function(n) {
  i <- seq_len(n)
  X <- sapply(1:5, function(j) (i * sqrt(c(2, 3, 5, 7, 11)[j])) %% 1 - 0.5)
  colnames(X) <- paste0("x", 1:5)
  u <- (i * sqrt(31)) %% 1
  data.frame(X, eta = 0.2 + drop(X %*% ((1:5 - 3) / 2)) + log(u / (1 - u)), g = ceiling(i / 5), pos = as.numeric((i - 1) %% 5 < 2))
}
ms <- function(f) { t0 <- proc.time()[["elapsed"]]; f(); (proc.time()[["elapsed"]] - t0) * 1000 }
line <- function(name, f) cat(name, sprintf("%.1f", replicate(runs, ms(f))), "\n")
d <- data(as.integer(Sys.getenv("COBS")))
line("clogit", function() fit <- clogit(pos ~ x1 + x2 + x3 + x4 + x5 + strata(g), data = d, method = "exact"))
d <- data(as.integer(Sys.getenv("MOBS")))
d$y <- factor(1 + (d$eta > -1) + (d$eta > 0) + (d$eta > 1))
line("multinom", function() fit <- multinom(y ~ x1 + x2 + x3 + x4 + x5, data = d, trace = FALSE, maxit = 1000))
d <- data(as.integer(Sys.getenv("QOBS")))
line("rq", function() fit <- rq(eta ~ x1 + x2 + x3 + x4 + x5, data = d, method = "br"))
RCODE
)
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
get() { printf '%s\n' "$1" | awk -v k="$2" '$1 == k {$1 = ""; print}' | median; }
echo "clogit: $COBS observations in groups of 5 x 5 covariates; mlogit: $MOBS x 5, 4 outcomes; qreg: $QOBS x 5; $runs runs (milliseconds, medians)"
printf '%-34s %-34s %10s %10s %7s\n' Dorir R "Dorir ms" "R ms" ratio
row() {
  local a b
  a=$(get "$dorir" "$3"); b=$(get "$r" "$4")
  printf '%-34s %-34s %10s %10s %7s\n' "$1" "$2" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}')"
}
row "_clogit y x1-x5, group(g)" "clogit(method = \"exact\")" clogit clogit
row "_mlogit y x1-x5" "nnet::multinom()" mlogit multinom
row "_qreg eta x1-x5" "quantreg::rq(method = \"br\")" qreg rq
