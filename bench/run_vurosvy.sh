#!/usr/bin/env bash
# Builds the benchmark of the Vuro built-in _svy() in Release and runs it beside the same work
# in R: the mean of y and its variance over 1,000,000 observations in a three-stage design (50
# strata of 20 PSUs, 10 second-stage and 10 third-stage units below each, an fpc per stage,
# sampling weights) against survey's svymean on that design (the design object made
# beforehand). Prints the median times and their ratio (Dorir / R; below 1 means Dorir is
# faster).
#   bench/run_vurosvy.sh            1,000,000 observations, 5 runs
#   OBS=200000 RUNS=3 bench/run_vurosvy.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
export OBS=${OBS:-1000000}

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_vurosvy >/dev/null

dorir=$("$build/bin/dorir_bench_vurosvy" "$runs")
r=$(Rscript --vanilla - "$runs" <<'RCODE'
suppressMessages(library(survey))
runs <- as.integer(commandArgs(trailingOnly = TRUE)[1])
n <- as.integer(Sys.getenv("OBS"))
set.seed(1)
i <- seq_len(n) - 1
d <- data.frame(y = runif(n), w = 1 + 3 * runif(n), st = 1 + i %/% (n / 50), psu = 1 + i %/% (n / 1000),
                ssu = 1 + i %/% (n / 10000), tsu = 1 + i %/% (n / 100000), f1 = 200, f2 = 50, f3 = 40)
des <- svydesign(ids = ~psu + ssu + tsu, strata = ~st, fpc = ~f1 + f2 + f3, weights = ~w, data = d)
ms <- function(f) { t0 <- proc.time()[["elapsed"]]; f(); (proc.time()[["elapsed"]] - t0) * 1000 }
cat("svymean", sprintf("%.1f", replicate(runs, ms(function() m <- svymean(~y, des)))), "\n")
RCODE
)
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
get() { printf '%s\n' "$1" | awk -v k="$2" '$1 == k {$1 = ""; print}' | median; }
a=$(get "$dorir" vurosvymean); b=$(get "$r" svymean)
echo "_svy() of a mean, $OBS observations, 3 stages, 50 strata, $runs runs (milliseconds, medians)"
printf '%-44s %-20s %10s %10s %7s\n' Dorir R "Dorir ms" "R ms" ratio
printf '%-44s %-20s %10s %10s %7s\n' "_svy() mean, strata, 3 stages of units, fpc" svymean "$a" "$b" \
  "$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}')"
