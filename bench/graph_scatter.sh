#!/usr/bin/env bash
# A scatter plot of N points (x uniform, y = x + noise) as markers to an EPS file: Dorir
# (serset create, gdi scatter, translate; and the old graph command graph7 y x, translate)
# beside R's postscript device and plot() on the same amount of data, both from the data in
# memory to the closed file; prints the median times of RUNS runs, their ratio (Dorir / R;
# below 1 means Dorir is faster) and the sizes of the files.
#   bench/graph_scatter.sh            1,000,000 points, 5 runs
#   N=100000 RUNS=3 bench/graph_scatter.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
n=${N:-1000000}
runs=${RUNS:-5}

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_graph >/dev/null

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }

work=$(mktemp -d "$build/graph.XXXXXX")
trap 'rm -rf "$work"' EXIT
dorir=$("$build/bin/dorir_bench_graph" "$work" "$n" "$runs")
r=$(Rscript --vanilla - "$n" "$runs" "$work" <<'RCODE'
args <- commandArgs(trailingOnly = TRUE)
n <- as.numeric(args[1]); runs <- as.integer(args[2]); dir <- args[3]
set.seed(1)
x <- runif(n)
y <- x + 0.1 * rnorm(n)
path <- file.path(dir, "r.eps")
ms <- function(f) { t0 <- Sys.time(); f(); as.numeric(difftime(Sys.time(), t0, units = "secs")) * 1000 }
t <- numeric(0)
for (i in seq_len(runs)) t <- c(t, ms(function() {
  postscript(path, width = 6, height = 4, horizontal = FALSE, onefile = FALSE, paper = "special")
  plot(x, y)
  dev.off()
}))
cat("graph_scatter", sprintf("%.1f", t), "\n")
cat("graph_scatter_bytes", file.size(path), "\n")
RCODE
)
dm=$(printf '%s\n' "$dorir" | awk '$1 == "graph_scatter" {$1 = ""; print}' | median)
rm=$(printf '%s\n' "$r" | awk '$1 == "graph_scatter" {$1 = ""; print}' | median)
db=$(printf '%s\n' "$dorir" | awk '$1 == "graph_scatter_bytes" {print $2}')
rb=$(printf '%s\n' "$r" | awk '$1 == "graph_scatter_bytes" {print $2}')
echo "scatter plot to EPS, $n points, $runs runs (milliseconds; file sizes in bytes)"
printf '%-14s %10s %10s %7s %12s %12s\n' benchmark "Dorir ms" "R ms" ratio "Dorir bytes" "R bytes"
printf '%-14s %10s %10s %7s %12s %12s\n' graph_scatter "$dm" "$rm" \
  "$(awk -v a="$dm" -v b="$rm" 'BEGIN {printf "%.2f", a / b}')" "$db" "$rb"
om=$(printf '%s\n' "$dorir" | awk '$1 == "graph7_scatter" {$1 = ""; print}' | median)
ob=$(printf '%s\n' "$dorir" | awk '$1 == "graph7_scatter_bytes" {print $2}')
printf '%-14s %10s %10s %7s %12s %12s\n' graph7_scatter "$om" "$rm" \
  "$(awk -v a="$om" -v b="$rm" 'BEGIN {printf "%.2f", a / b}')" "$ob" "$rb"
