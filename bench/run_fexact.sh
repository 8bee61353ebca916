#!/usr/bin/env bash
# Builds the Fisher's exact test benchmark in Release and runs it beside R's
# fisher.test(t, workspace = 2e8) on the same tables (5 x 5, N = 60; 4 x 6, N = 80;
# 3 x 10, N = 100; 2 x 20, N = 300; 24 x 3, N = 100 and 150; their cells are written into
# bench_fexact.cpp and below). On the 24 x 3 tables fisher.test answers with p-values that are
# not the exact ones (0.0188 and 0.00283 where exact rational sums and its own
# simulate.p.value give 0.745 and 0.613); its time is still the peer's time.
# Each table runs in a process of its own on each side, so that the peak resident memory of
# the process (GNU time) belongs to that table. Prints the median times, their ratio (Dorir / R;
# below 1 means Dorir is faster) and both peaks in megabytes.
#   bench/run_fexact.sh          5 runs a table
#   RUNS=3 bench/run_fexact.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
# The test uses no BLAS: one BLAS thread keeps idle workers from spinning beside it.
export OPENBLAS_NUM_THREADS=1

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_fexact >/dev/null

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }

declare -A cells=(
  [t5x5]="5 5 0 4 0 1 2 0 0 2 4 1 1 4 2 12 4 4 4 4 3 0 3 1 3 0 1"
  [t4x6]="4 6 0 3 2 2 2 1 0 0 2 6 2 1 3 3 16 4 6 3 3 2 3 4 9 3"
  [t3x10]="3 10 3 1 1 1 5 2 2 0 0 3 5 1 3 0 2 7 10 7 5 3 5 4 2 3 2 5 1 5 7 5"
  [t2x20]="2 20 2 2 1 0 3 4 2 1 1 1 2 2 1 2 0 1 2 2 2 0 7 12 21 9 16 12 20 15 6 1 23 9 17 4 14 16 12 24 22 9"
  [t24x3a]="24 3 2 2 0 3 3 1 2 0 1 1 1 1 3 2 0 3 1 3 0 1 1 2 1 0 0 1 0 2 3 0 3 1 0 0 2 2 4 4 2 1 0 1 2 2 0 0 0 1 1 1 4 0 1 0 3 6 0 1 1 0 3 2 1 2 1 2 1 1 1 1 1 1"
  [t24x3b]="24 3 4 1 1 5 2 2 1 2 2 2 2 0 3 3 5 3 4 3 3 0 2 5 0 0 1 1 0 3 2 1 0 3 2 6 2 1 2 6 4 2 1 1 2 2 0 0 0 1 6 3 2 1 1 0 7 3 3 1 1 1 3 4 0 4 2 1 2 2 0 4 1 0"
)
rcode='args <- as.numeric(commandArgs(trailingOnly = TRUE)); runs <- args[1]; r <- args[2]; c <- args[3]
m <- matrix(args[-(1:3)], r, c, byrow = TRUE)
ms <- function(f) { t0 <- Sys.time(); f(); as.numeric(difftime(Sys.time(), t0, units = "secs")) * 1000 }
cat(sprintf("%.2f", sapply(seq_len(runs), function(i) ms(function() p <<- fisher.test(m, workspace = 2e8)$p.value))), "\n")'

echo "Fisher's exact test, r x c tables, $runs runs (milliseconds; peak resident megabytes)"
printf '%-7s %-40s %10s %10s %7s %9s %9s\n' table Dorir "Dorir ms" "R ms" ratio "Dorir MB" "R MB"
for name in t5x5 t4x6 t3x10 t2x20 t24x3a t24x3b; do
  dout=$( { /usr/bin/time -f "peak %M" "$build/bin/dorir_bench_fexact" "$runs" "$name"; } 2>&1 )
  rout=$( { /usr/bin/time -f "peak %M" Rscript --vanilla -e "$rcode" "$runs" ${cells[$name]}; } 2>&1 )
  dm=$(printf '%s\n' "$dout" | awk -v k="$name" '$1 == k {$1 = ""; print}' | median)
  rm=$(printf '%s\n' "$rout" | grep -v '^peak' | median)
  dk=$(printf '%s\n' "$dout" | awk '$1 == "peak" {printf "%.0f", $2 / 1024}')
  rk=$(printf '%s\n' "$rout" | awk '$1 == "peak" {printf "%.0f", $2 / 1024}')
  opt=exact; [ "$name" = t2x20 ] && opt="exact(10)"; [ "${name#t24}" != "$name" ] && opt="exact(100)"
  printf '%-7s %-40s %10s %10s %7s %9s %9s\n' "$name" "tabulate r c [fw=n], $opt nolog" "$dm" "$rm" \
    "$(awk -v a="$dm" -v b="$rm" 'BEGIN {printf "%.2f", a / b}')" "$dk" "$rk"
done
