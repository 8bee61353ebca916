#!/usr/bin/env bash
# Builds the maximum-likelihood benchmark in Release and runs it beside the same fits in R on
# the same deterministic data: _logit and _probit of a binary outcome on 10 regressors over
# 1,000,000 observations against glm() with the logit and probit links, and _ologit of a
# four-category outcome on 5 regressors over 100,000 observations against MASS::polr().
# Prints the median times and their ratios (Dorir / R; below 1 means Dorir is faster). Both
# sides run single-threaded BLAS.
#   bench/run_ml.sh            5 runs
#   OBS=200000 OOBS=50000 RUNS=3 bench/run_ml.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
export OBS=${OBS:-1000000}
export OOBS=${OOBS:-100000}
export OPENBLAS_NUM_THREADS=1

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_ml >/dev/null

dorir=$("$build/bin/dorir_bench_ml" "$runs")
r=$(Rscript --vanilla - "$runs" <<'RCODE'
suppressMessages(library(MASS))
runs <- as.integer(commandArgs(trailingOnly = TRUE)[1])
primes <- c(2, 3, 5, 7, 11, 13, 17, 19, 23, 29)
data <- function(n, k) {
  i <- seq_len(n)
  X <- sapply(seq_len(k), function(j) (i * sqrt(primes[j])) %% 1 - 0.5)
  colnames(X) <- paste0("x", seq_len(k))
  u <- (i * sqrt(31)) %% 1
  eta <- 0.2 + drop(X %*% ((seq_len(k) - 5.5) / 5))
  list(X = X, u = u, eta = eta)
}
ms <- function(f) { t0 <- proc.time()[["elapsed"]]; f(); (proc.time()[["elapsed"]] - t0) * 1000 }
line <- function(name, f) cat(name, sprintf("%.1f", replicate(runs, ms(f))), "\n")
b <- data(as.integer(Sys.getenv("OBS")), 10)
d <- data.frame(yl = as.numeric(b$eta + log(b$u / (1 - b$u)) > 0), yp = as.numeric(b$eta + qnorm(b$u) > 0), b$X)
fl <- yl ~ x1 + x2 + x3 + x4 + x5 + x6 + x7 + x8 + x9 + x10
fp <- yp ~ x1 + x2 + x3 + x4 + x5 + x6 + x7 + x8 + x9 + x10
line("glm.logit", function() fit <- glm(fl, family = binomial(link = "logit"), data = d))
line("glm.probit", function() fit <- glm(fp, family = binomial(link = "probit"), data = d))
o <- data(as.integer(Sys.getenv("OOBS")), 5)
lat <- o$eta - 0.2 + log(o$u / (1 - o$u))
dd <- data.frame(yo = factor(1 + (lat > -1) + (lat > 0) + (lat > 1)), o$X)
line("polr", function() fit <- polr(yo ~ x1 + x2 + x3 + x4 + x5, data = dd, method = "logistic", Hess = TRUE))
RCODE
)
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
get() { printf '%s\n' "$1" | awk -v k="$2" '$1 == k {$1 = ""; print}' | median; }
echo "logit and probit: $OBS observations x 10 regressors; ologit: $OOBS x 5; $runs runs (milliseconds, medians)"
printf '%-30s %-34s %10s %10s %7s\n' Dorir R "Dorir ms" "R ms" ratio
row() {
  local a b
  a=$(get "$dorir" "$3"); b=$(get "$r" "$4")
  printf '%-30s %-34s %10s %10s %7s\n' "$1" "$2" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}')"
}
row "_logit yl x1-x10" "glm(binomial(link = \"logit\"))" logit glm.logit
row "_probit yp x1-x10" "glm(binomial(link = \"probit\"))" probit glm.probit
row "_ologit yo x1-x5" "polr(method = \"logistic\")" ologit polr
