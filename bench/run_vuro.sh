#!/usr/bin/env bash
# Builds the Vuro benchmark in Release and runs it beside the same loop in R on the same machine:
# the sum of i for i = 1 to N in a loop, as a compiled Vuro function and typed at the prompt,
# against R's byte-compiled function. Prints the median times and their ratios (Dorir / R; below
# 1 means Dorir is faster).
#   bench/run_vuro.sh              N = 1e7, 7 runs
#   N=1e6 RUNS=5 bench/run_vuro.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
n=${N:-1e7}
runs=${RUNS:-7}

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_vuro >/dev/null

dorir=$("$build/bin/dorir_bench_vuro" "$n" "$runs")

r=$(Rscript --vanilla - "$n" "$runs" <<'RCODE'
args <- commandArgs(trailingOnly = TRUE)
n <- as.numeric(args[1]); runs <- as.integer(args[2])
f <- function(n) { s <- 0; i <- 1; while (i <= n) { s <- s + i; i <- i + 1 }; s }
f(10)  # compiled before it is timed
ms <- function(g) { t0 <- proc.time()[["elapsed"]]; g(); (proc.time()[["elapsed"]] - t0) * 1000 }
cat("loop", sprintf("%.1f", replicate(runs, ms(function() f(n)))), "\n")
RCODE
)

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
rm=$(printf '%s\n' "$r" | awk '$1 == "loop" {$1 = ""; print}' | median)
echo "Vuro: s = s + i for i = 1 to $n, $runs runs (milliseconds)"
printf '%-10s %-44s %10s %10s %7s\n' benchmark Dorir "Dorir ms" "R ms" ratio
while read -r name times; do
  dm=$(printf '%s' "$times" | median)
  case $name in
    function) dc="real scalar f(real scalar n), a for loop" ;;
    prompt) dc="the same loop typed at the prompt" ;;
  esac
  printf '%-10s %-44s %10s %10s %7s\n' "$name" "$dc" "$dm" "$rm" "$(awk -v a="$dm" -v b="$rm" 'BEGIN {printf "%.2f", a / b}')"
done <<< "$dorir"
