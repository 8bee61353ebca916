#!/usr/bin/env bash
# Builds the tables benchmark in Release and runs it beside the same work in R on the same
# amount of data: summarize of x against mean(x) and sd(x), the one-way tabulate of g
# (1,000 levels) against table(g), the two-way tabulate of g by h (20 levels) against
# table(g, h). Prints the median times and their ratios (Dorir / R; below 1 means Dorir is
# faster).
#   bench/run_tables.sh            10 million observations, 5 runs
#   N=1000000 RUNS=3 bench/run_tables.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
n=${N:-10000000}
runs=${RUNS:-5}

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_tables >/dev/null

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }

dorir=$("$build/bin/dorir_bench_tables" "$n" "$runs")
r=$(Rscript --vanilla - "$n" "$runs" <<'RCODE'
args <- commandArgs(trailingOnly = TRUE)
n <- as.numeric(args[1]); runs <- as.integer(args[2])
set.seed(1)
x <- runif(n); g <- floor(1000 * runif(n)); h <- floor(20 * runif(n))
ms <- function(f) { t0 <- Sys.time(); f(); as.numeric(difftime(Sys.time(), t0, units = "secs")) * 1000 }
s <- t1 <- t2 <- numeric(0)
for (i in seq_len(runs)) {
  s <- c(s, ms(function() { m <<- mean(x); d <<- sd(x) }))
  t1 <- c(t1, ms(function() tb <<- table(g)))
  t2 <- c(t2, ms(function() tb <<- table(g, h)))
}
cat("summarize", sprintf("%.2f", s), "\n")
cat("tabulate1", sprintf("%.2f", t1), "\n")
cat("tabulate2", sprintf("%.2f", t2), "\n")
RCODE
)
describe() {
  case $1 in
    summarize) echo "summarize x|mean(x); sd(x)" ;;
    tabulate1) echo "tabulate g|table(g)" ;;
    tabulate2) echo "tabulate g h|table(g, h)" ;;
  esac
}
echo "summaries and tables, $n observations, $runs runs (milliseconds)"
printf '%-10s %-16s %-16s %10s %10s %7s\n' benchmark Dorir R "Dorir ms" "R ms" ratio
while read -r name times; do
  rt=$(printf '%s\n' "$r" | awk -v k="$name" '$1 == k {$1 = ""; print}')
  dm=$(printf '%s' "$times" | median)
  rm=$(printf '%s' "$rt" | median)
  IFS='|' read -r dc rc <<< "$(describe "$name")"
  printf '%-10s %-16s %-16s %10s %10s %7s\n' "$name" "$dc" "$rc" "$dm" "$rm" "$(awk -v a="$dm" -v b="$rm" 'BEGIN {printf "%.2f", a / b}')"
done <<< "$dorir"
