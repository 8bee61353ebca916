#!/usr/bin/env bash
# Builds the tables benchmark in Release and runs it beside the same work in R on the same
# amount of data: summarize of x against mean(x) and sd(x), the one-way tabulate of g
# (1,000 levels) against table(g), the two-way tabulate of g by h (20 levels) against
# table(g, h); then, in data of the two variables k (10 levels) and m (5 levels) alone, byte
# variables beside a data frame of two int8 columns, the one-way tabulate of k against pandas'
# value_counts and the two-way tabulate of k by m against groupby([k, m]).size(), each bound to
# the same one processor (taskset). Prints the median times and their ratios (Dorir / peer; below
# 1 means Dorir is faster), with the spread of the ratio over the runs.
#   bench/run_tables.sh            10 million observations, 5 runs
#   N=1000000 RUNS=3 bench/run_tables.sh
#   BUILD=build/rel bench/run_tables.sh    an optimised build already configured
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
n=${N:-10000000}
runs=${RUNS:-5}

"$top/scripts/deps.sh" --bench
. "$top/bench/benchbuild.sh"
benchbuild dorir_bench_tables

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }

cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')
dorir=$(taskset -c "$cpu" "$build/bin/dorir_bench_tables" "$n" "$runs")
r=$(taskset -c "$cpu" Rscript --vanilla - "$n" "$runs" <<'RCODE'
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
    few1) echo "tabulate k (10 levels)|value_counts()" ;;
    few2) echo "tabulate k m (10 x 5)|groupby([k, m]).size()" ;;
  esac
}
pandas=$(taskset -c "$cpu" /usr/bin/python3 - "$n" "$runs" <<'PYCODE'
import sys, time
import numpy as np, pandas as pd
n, runs = int(float(sys.argv[1])), int(sys.argv[2])
rng = np.random.default_rng(1)
df = pd.DataFrame({"k": np.floor(10 * rng.random(n)).astype(np.int8),
                   "m": np.floor(5 * rng.random(n)).astype(np.int8)})
def ms(f):
    t0 = time.perf_counter(); f(); return (time.perf_counter() - t0) * 1000
few1 = [ms(lambda: df["k"].value_counts()) for _ in range(runs)]
few2 = [ms(lambda: df.groupby(["k", "m"]).size()) for _ in range(runs)]
print("few1", " ".join("%.2f" % t for t in few1))
print("few2", " ".join("%.2f" % t for t in few2))
PYCODE
)
. "$top/bench/ratios.sh"
echo "summaries and tables, $n observations, all bound to processor $cpu, $runs runs (milliseconds)"
ratios "$(printf '%s\n' "$dorir" | grep -v '^few')" "$r" describe
ratios "$(printf '%s\n' "$dorir" | grep '^few')" "$pandas" describe
