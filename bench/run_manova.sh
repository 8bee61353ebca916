#!/usr/bin/env bash
# Builds the manova benchmark in Release and runs it beside the same work in R on data of the
# same shape: manova y1 y2 y3 = a b a*b (10 x 5 levels) against R's
# summary(manova(cbind(y1, y2, y3) ~ a * b)) and car::Manova(..., type = "III") with sum-to-zero
# contrasts. Prints the median times and their ratios (Dorir / R; below 1 means Dorir is
# faster). Both sides run single-threaded BLAS.
#   bench/run_manova.sh            1,000,000 observations, 3 runs
#   OBS=200000 RUNS=1 bench/run_manova.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-3}
export OBS=${OBS:-1000000}
export OPENBLAS_NUM_THREADS=1

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_manova >/dev/null

dorir=$("$build/bin/dorir_bench_manova" "$runs")
r=$(Rscript --vanilla - "$runs" <<'RCODE'
suppressMessages(library(car))
runs <- as.integer(commandArgs(trailingOnly = TRUE)[1])
n <- as.integer(Sys.getenv("OBS"))
set.seed(1)
a <- 1 + floor(10 * runif(n)); b <- 1 + floor(5 * runif(n))
y1 <- a + b / 10 + runif(n); y2 <- a * b / 20 + runif(n); y3 <- b - a / 5 + runif(n) + y1 / 3
d <- data.frame(y1, y2, y3, a = factor(a), b = factor(b))
ms <- function(f) { t0 <- proc.time()[["elapsed"]]; f(); (proc.time()[["elapsed"]] - t0) * 1000 }
line <- function(name, f) cat(name, sprintf("%.1f", replicate(runs, ms(f))), "\n")
line("summary", function() t <- summary(manova(cbind(y1, y2, y3) ~ a * b, data = d)))
line("car3", function() t <- summary(car::Manova(lm(cbind(y1, y2, y3) ~ a * b, data = d,
                                         contrasts = list(a = contr.sum, b = contr.sum)), type = "III"),
                               univariate = FALSE))
RCODE
)
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
get() { printf '%s\n' "$1" | awk -v k="$2" '$1 == k {$1 = ""; print}' | median; }
echo "manova, $OBS observations, $runs runs (milliseconds, medians)"
printf '%-28s %-44s %10s %10s %7s\n' Dorir R "Dorir ms" "R ms" ratio
row() {
  local x y
  x=$(get "$dorir" "$3"); y=$(get "$r" "$4")
  printf '%-28s %-44s %10s %10s %7s\n' "$1" "$2" "$x" "$y" "$(awk -v a="$x" -v b="$y" 'BEGIN {printf "%.2f", a / b}')"
}
row "manova y1 y2 y3 = a b a*b" "summary(manova(cbind(y1, y2, y3) ~ a * b))" manova summary
row "manova y1 y2 y3 = a b a*b" "car::Manova(lm(...), type = \"III\")" manova car3
