#!/usr/bin/env bash
# Builds the sort benchmark in Release and runs it beside R's data.table on one thread
# (setDTthreads(1)) on the same kind of data: n observations with an identifier, sorted from
# the same scrambled order by one long with ties (values up to n), one double, three keys (long,
# double, double) and one str8, with sort against setorder(), which also reorders the whole
# table in place; then a pass over the sorted data (summarize of the identifier against mean and
# sd). Prints the median times, their ratios (Dorir / R; below 1 means Dorir is faster) and the
# spread of the ratio over the runs (the lowest and highest ratio of run-by-run pairs). Both
# run bound to the same one processor (taskset), one after the other.
#   bench/run_sort.sh            1,000,000 observations, 5 runs
#   N=10000000 RUNS=3 bench/run_sort.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
n=${N:-1000000}
runs=${RUNS:-5}

"$top/scripts/deps.sh" --bench
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_sort >/dev/null

cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')
dorir=$(taskset -c "$cpu" "$build/bin/dorir_bench_sort" "$n" "$runs")
r=$(taskset -c "$cpu" Rscript --vanilla - "$n" "$runs" <<'RCODE'
suppressMessages(library(data.table))
setDTthreads(1)
args <- commandArgs(trailingOnly = TRUE)
n <- as.numeric(args[1]); runs <- as.integer(args[2])
set.seed(1)
dt <- data.table(id = seq_len(n), r = sample.int(2147483000L, n, TRUE),
                 k = as.integer(floor(runif(n) * n)), d = runif(n), e = runif(n), f = runif(n),
                 s = sprintf("%08.0f", floor(runif(n) * 1e8)))
ms <- function(h) { t0 <- proc.time()[["elapsed"]]; h(); (proc.time()[["elapsed"]] - t0) * 1000 }
t <- list(long = numeric(0), double = numeric(0), keys3 = numeric(0), str8 = numeric(0), pass = numeric(0))
for (i in seq_len(runs)) {
  setorder(dt, r); t$long <- c(t$long, ms(function() setorder(dt, k)))
  setorder(dt, r); t$double <- c(t$double, ms(function() setorder(dt, d)))
  setorder(dt, r); t$keys3 <- c(t$keys3, ms(function() setorder(dt, k, e, f)))
  setorder(dt, r); t$str8 <- c(t$str8, ms(function() setorder(dt, s)))
  t$pass <- c(t$pass, ms(function() { m <- mean(dt$id); s <- sd(dt$id) }))
}
for (name in names(t)) cat(name, sprintf("%.2f", t[[name]]), "\n")
RCODE
)
. "$top/bench/ratios.sh"
describe() {
  case $1 in
    long) echo "sort k (long, values up to N)|setorder(dt, k)" ;;
    double) echo "sort d (double)|setorder(dt, d)" ;;
    keys3) echo "sort k e f (long, double, double)|setorder(dt, k, e, f)" ;;
    str8) echo "sort s (str8)|setorder(dt, s)" ;;
    pass) echo "summarize id after the sort|mean(id); sd(id)" ;;
  esac
}
echo "sort beside data.table on one thread, both bound to processor $cpu, $n observations, $runs runs (milliseconds)"
ratios "$dorir" "$r" describe
