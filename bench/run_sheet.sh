#!/usr/bin/env bash
# Builds the insheet benchmark and runs it beside R's data.table::fread on one thread
# (setDTthreads(1)), both bound to the same one processor (taskset), one after the other: N rows
# of 10 numeric columns that Dorir makes and writes with outsheet, comma, read back with
# insheet, clear against fread() of the same file. Prints the median times, their ratio (Dorir /
# R; below 1 means Dorir is faster) with the spread of the run-by-run ratios, and Dorir's peak
# resident memory during insheet above what it held before, beside the data read, and the
# time of insheet, clear over the data the file gave (which keeps a copy of them until the
# file is read whole).
#   bench/run_sheet.sh                  5,000,000 rows, 5 runs
#   N=1000000 RUNS=3 bench/run_sheet.sh
#   BUILD=build/rel bench/run_sheet.sh  an optimised build already configured
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
n=${N:-5000000}
runs=${RUNS:-5}

"$top/scripts/deps.sh" --bench
. "$top/bench/benchbuild.sh"
benchbuild dorir_bench_sheet

work=$(mktemp -d "$build/sheet.XXXXXX")
trap 'rm -rf "$work"' EXIT
cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')
dorir=$(taskset -c "$cpu" "$build/bin/dorir_bench_sheet" "$work/data.csv" "$n" "$runs")
r=$(taskset -c "$cpu" Rscript --vanilla - "$work/data.csv" "$runs" <<'RCODE'
suppressMessages(library(data.table))
setDTthreads(1)
args <- commandArgs(trailingOnly = TRUE)
path <- args[1]; runs <- as.integer(args[2])
ms <- function(h) { t0 <- proc.time()[["elapsed"]]; h(); (proc.time()[["elapsed"]] - t0) * 1000 }
t <- numeric(0)
for (i in seq_len(runs)) { t <- c(t, ms(function() d <<- fread(path))); rm(d); invisible(gc()) }
cat("insheet", sprintf("%.1f", t), "\n")
RCODE
)
. "$top/bench/ratios.sh"
describe() { echo "insheet, clear|fread(), setDTthreads(1)"; }
echo "insheet of $n rows x 10 numeric columns written by outsheet, both bound to processor $cpu, $runs runs (milliseconds)"
ratios "$(printf '%s\n' "$dorir" | grep '^insheet')" "$r" describe
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
figure() { printf '%s\n' "$dorir" | awk -v k="$1" '$1 == k {$1 = ""; print}' | median; }
peak=$(figure peak); data=$(figure data)
printf 'outsheet of the file: %s ms\n' "$(figure outsheet)"
printf 'peak resident memory during insheet: %s MB above the session for %s MB of data (%s times; the observation map adds 4 bytes an observation)\n' \
  "$peak" "$data" "$(awk -v a="$peak" -v b="$data" 'BEGIN {printf "%.2f", a / b}')"
printf 'insheet, clear over the data the file gave: %s ms\n' "$(figure over)"
