#!/usr/bin/env bash
# Builds the cox benchmark in Release and runs it beside survival::coxph() on the same
# deterministic data (100,000 observations, 5 covariates, about 2,000 distinct times, see
# bench/bench_cox.cpp): Breslow and Efron ties. Prints the median times and their ratios
# (Dorir / R; below 1 means Dorir is faster).
#   bench/run_cox.sh            5 runs
#   OBS=20000 RUNS=3 bench/run_cox.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
export OBS=${OBS:-100000}
export OPENBLAS_NUM_THREADS=1

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_cox >/dev/null

dorir=$("$build/bin/dorir_bench_cox" "$runs")
r=$(Rscript --vanilla - "$runs" <<'RCODE'
suppressMessages(library(survival))
runs <- as.integer(commandArgs(trailingOnly = TRUE)[1])
n <- as.integer(Sys.getenv("OBS")); i <- seq_len(n); p <- c(2, 3, 5, 7, 11)
X <- sapply(1:5, function(j) (i * sqrt(p[j])) %% 1 - 0.5); colnames(X) <- paste0("x", 1:5)
eta <- drop(X %*% (((1:5) - 3) / 5))
s <- -log((i * sqrt(31)) %% 1) * exp(-eta)
d <- data.frame(t = ceiling(2000 * (1 - exp(-s))), d = as.numeric((i * sqrt(37)) %% 1 > 0.2), X)
ms <- function(f) { t0 <- proc.time()[["elapsed"]]; f(); (proc.time()[["elapsed"]] - t0) * 1000 }
line <- function(name, f) cat(name, sprintf("%.1f", replicate(runs, ms(f))), "\n")
fm <- Surv(t, d) ~ x1 + x2 + x3 + x4 + x5
line("breslow", function() fit <- coxph(fm, data = d, ties = "breslow"))
line("efron", function() fit <- coxph(fm, data = d, ties = "efron"))
RCODE
)
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
get() { printf '%s\n' "$1" | awk -v k="$2" '$1 == k {$1 = ""; print}' | median; }
echo "cox: $OBS observations x 5 covariates, about 2,000 distinct times; $runs runs (milliseconds, medians)"
printf '%-40s %-34s %10s %10s %7s\n' Dorir R "Dorir ms" "R ms" ratio
row() {
  local a b
  a=$(get "$dorir" "$3"); b=$(get "$r" "$3")
  printf '%-40s %-34s %10s %10s %7s\n' "$1" "$2" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}')"
}
row "cox t x1-x5, dead(d)" "coxph(ties = \"breslow\")" breslow
row "cox t x1-x5, dead(d) efron" "coxph(ties = \"efron\")" efron
