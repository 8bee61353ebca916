#!/usr/bin/env bash
# Builds the memory benchmark and runs it beside R, both bound to the same one processor
# (taskset), one after the other: in a fresh data area of each size (set memory 400m, 1500m,
# 4000m), set obs N and generate double x1 = 1 against x1 <- rep(1, N) in R. Prints, per size, the median time of
# the generate beside R's (ratio Dorir / R; below 1 means Dorir is faster), and the resident
# memory above the session with the variable made and after drop _all, beside the data held
# (8 bytes an observation) and R's growth for its vector; then, per size, the resident memory
# with ten doubles, after drop x2-x10 and (made again) after keep in 1/1000, beside the data
# each holds, with the milliseconds of those two commands.
#   bench/run_memory.sh                 5,000,000 observations, 5 runs
#   N=1000000 RUNS=3 bench/run_memory.sh
#   BUILD=build/rel bench/run_memory.sh an optimised build already configured
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
n=${N:-5000000}
runs=${RUNS:-5}
sizes=${SIZES:-400 1500 4000}

"$top/scripts/deps.sh" --bench
. "$top/bench/benchbuild.sh"
benchbuild dorir_bench_memory

cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')
# shellcheck disable=SC2086
dorir=$(taskset -c "$cpu" "$build/bin/dorir_bench_memory" "$n" "$runs" $sizes)
r=$(taskset -c "$cpu" Rscript --vanilla - "$n" "$runs" <<'RCODE'
args <- commandArgs(trailingOnly = TRUE)
n <- as.numeric(args[1]); runs <- as.integer(args[2])
rss <- function() { s <- readLines("/proc/self/status"); as.numeric(sub("[^0-9]*([0-9]+).*", "\\1", s[grep("^VmRSS:", s)])) / 1024 }
t <- m <- numeric(0)
for (i in seq_len(runs)) {
  invisible(gc()); before <- rss()
  t0 <- proc.time()[["elapsed"]]; x1 <- rep(1, n); t <- c(t, (proc.time()[["elapsed"]] - t0) * 1000)
  m <- c(m, rss() - before); rm(x1)
}
cat("generate", sprintf("%.2f", t), "\n")
cat("rss", sprintf("%.1f", m), "\n")
RCODE
)
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
figure() { printf '%s\n' "$1" | awk -v k="$2" '$1 == k {$1 = ""; print}' | median; }
. "$top/bench/ratios.sh"
describe() { echo "generate x1 = 1, set memory ${1#generate_}m|x1 <- rep(1, n)"; }
rtimes=$(printf '%s\n' "$r" | awk '$1 == "generate" {$1 = ""; print}')
peer=$(for s in $sizes; do printf 'generate_%s %s\n' "$s" "$rtimes"; done)
echo "set obs $n and a double variable, both bound to processor $cpu, $runs runs (milliseconds)"
ratios "$(printf '%s\n' "$dorir" | grep '^generate_')" "$peer" describe
data=$(awk -v n="$n" 'BEGIN {printf "%.1f", n * 8 / 1048576}')
printf '%-12s %12s %12s %12s\n' "set memory" "held MB" "dropped MB" "data MB"
for s in $sizes; do
  printf '%-12s %12s %12s %12s\n' "${s}m" "$(figure "$dorir" "rss_$s")" "$(figure "$dorir" "dropped_$s")" "$data"
done
printf '%-12s %12s %12s %12s\n' "R rep()" "$(figure "$r" rss)" "" "$data"
wide=$(awk -v n="$n" 'BEGIN {printf "%.1f", n * 80 / 1048576}')
kept=$(awk 'BEGIN {printf "%.1f", 1000 * 80 / 1048576}')
echo "ten doubles, then drop x2-x10 (data $data MB) or keep in 1/1000 (data $kept MB), resident MB and milliseconds"
printf '%-12s %12s %12s %12s %12s %12s\n' "set memory" "ten MB" "drop MB" "keep MB" "drop ms" "keep ms"
for s in $sizes; do
  printf '%-12s %12s %12s %12s %12s %12s\n' "${s}m" "$(figure "$dorir" "wide_$s")" "$(figure "$dorir" "dropvars_$s")" \
    "$(figure "$dorir" "keepobs_$s")" "$(figure "$dorir" "dropms_$s")" "$(figure "$dorir" "keepms_$s")"
done
printf '%-12s %12s\n' "data MB" "$wide"
