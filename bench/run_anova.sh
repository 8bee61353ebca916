#!/usr/bin/env bash
# Builds the anova benchmark in Release and runs it beside the same work in R on data of the
# same shape: anova y a b a*b (10 x 20 levels) against R's anova(lm(y ~ a * b)) and
# aov(y ~ a * b), and the one-way anova of a factor of 1,000 levels against anova(lm(y ~ g))
# and aov(y ~ g). Prints the median times and their ratios (Dorir / R; below 1 means Dorir is
# faster). R builds the dense model matrix, 8 GB for the one-way fit at 1,000,000 observations:
# ROBS sets the observations of R's one-way fits (default 100,000), and the ratio is then taken
# against R's time scaled up linearly to OBS, which favours R (its QR grows as observations x
# columns squared, the same linear growth). Both sides run single-threaded BLAS.
#   bench/run_anova.sh            1,000,000 observations, 3 runs
#   OBS=200000 RUNS=1 bench/run_anova.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-3}
export OBS=${OBS:-1000000}
export ROBS=${ROBS:-100000}
export OPENBLAS_NUM_THREADS=1

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_anova >/dev/null

dorir=$("$build/bin/dorir_bench_anova" "$runs")
r=$(Rscript --vanilla - "$runs" <<'RCODE'
runs <- as.integer(commandArgs(trailingOnly = TRUE)[1])
n <- as.integer(Sys.getenv("OBS"))
rn <- as.integer(Sys.getenv("ROBS"))
set.seed(1)
a <- 1 + floor(10 * runif(n)); b <- 1 + floor(20 * runif(n))
d <- data.frame(y = a + b / 10 + runif(n), a = factor(a), b = factor(b))
g <- factor(1 + floor(1000 * runif(rn)))
d1 <- data.frame(y = runif(rn) + as.integer(g) / 100, g = g)
ms <- function(f) { t0 <- proc.time()[["elapsed"]]; f(); (proc.time()[["elapsed"]] - t0) * 1000 }
line <- function(name, f, scale = 1) cat(name, sprintf("%.1f", scale * replicate(runs, ms(f))), "\n")
line("lm2", function() t <- anova(lm(y ~ a * b, data = d)))
line("aov2", function() t <- summary(aov(y ~ a * b, data = d)))
line("lm1", function() t <- anova(lm(y ~ g, data = d1)), n / rn)
line("aov1", function() t <- summary(aov(y ~ g, data = d1)), n / rn)
RCODE
)
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
get() { printf '%s\n' "$1" | awk -v k="$2" '$1 == k {$1 = ""; print}' | median; }
echo "anova, $OBS observations, $runs runs (milliseconds, medians; R's one-way fits at $ROBS observations scaled to $OBS)"
printf '%-22s %-30s %10s %10s %7s\n' Dorir R "Dorir ms" "R ms" ratio
row() {
  local x y
  x=$(get "$dorir" "$3"); y=$(get "$r" "$4")
  printf '%-22s %-30s %10s %10s %7s\n' "$1" "$2" "$x" "$y" "$(awk -v a="$x" -v b="$y" 'BEGIN {printf "%.2g", a / b}')"
}
row "anova y a b a*b" "anova(lm(y ~ a * b))" anova2 lm2
row "anova y a b a*b" "summary(aov(y ~ a * b))" anova2 aov2
row "anova y g (1,000)" "anova(lm(y ~ g))" anova1 lm1
row "anova y g (1,000)" "summary(aov(y ~ g))" anova1 aov1
