#!/usr/bin/env bash
# Builds the groups benchmark in Release and times replace under by beside the same replace
# without by, in one run: 10,000,000 observations of a long k (1,000 groups in order, sorted by
# k), m and 12 more doubles, read once with use; replace m = m*1.5 and by k: replace m = m*1.5
# change the same cells, the second keeping what a Break would take back, and each runs twice in
# a row and is timed the second time, on data in memory and touched. Beside them, where R's
# data.table is installed (scripts/deps.sh --bench installs it), m := m*1.5 with and without
# by = k in a table of the same shape, timed the same way. The rounds run bound to one processor
# (taskset; data.table on one thread), then on every processor (data.table on all its threads),
# and interleave the sides. Prints for each the medians, their ratio and the spread of the
# run-by-run ratios: first by against without by (the by prefix stays within 1.5 times the plain
# replace), then each Dorir figure beside data.table's.
#   bench/run_byreplace.sh                   10,000,000 observations, 5 rounds
#   SIZES="1000000 10000000" RUNS=3 bench/run_byreplace.sh
#   BUILD=build/release bench/run_byreplace.sh   an optimised build already configured
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
sizes=${SIZES:-10000000}

. "$top/bench/benchbuild.sh"
benchbuild dorir_bench_groups
export OPENBLAS_NUM_THREADS=1

cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')
work=$(mktemp -d "$build/byreplace.XXXXXX")
trap 'rm -rf "$work"' EXIT

peer=data.table
if ! command -v Rscript >/dev/null || ! Rscript --vanilla -e 'quit(status = !requireNamespace("data.table", quietly = TRUE))' >/dev/null 2>&1; then
  peer=""
fi

# The processors of a round: $cpu alone ("one") or all of them ("all").
bound() {
  if [ "$procs" = one ]; then taskset -c "$cpu" "$@"; else "$@"; fi
}

# One round of data.table, on one thread or all (its first argument): prints "replace ms" and
# "byreplace ms", each the second run of the two in a row.
rrun() {
  bound Rscript --vanilla - "$@" <<'RCODE'
suppressMessages(library(data.table))
args <- commandArgs(trailingOnly = TRUE)
setDTthreads(as.integer(args[1]))
n <- as.numeric(args[2])
set.seed(1)
dt <- data.table(k = as.integer(1 + ((seq_len(n) - 1) * 1000) %/% n), m = runif(n))
for (i in 1:12) dt[, (paste0("d", i)) := runif(n)]
tm <- function(h) { t0 <- Sys.time(); h(); as.numeric(difftime(Sys.time(), t0, units = "secs")) * 1000 }
dt[, m := m * 1.5]
p <- tm(function() dt[, m := m * 1.5])
dt[, m := m * 1.5, by = k]
b <- tm(function() dt[, m := m * 1.5, by = k])
cat("replace", sprintf("%.2f", p), "\n")
cat("byreplace", sprintf("%.2f", b), "\n")
RCODE
}

describe() {
  case "$side:$1" in
    by:byreplace) echo "by k: replace m = m*1.5|replace m = m*1.5" ;;
    *:replace) echo "replace m = m*1.5|m := m*1.5" ;;
    *:byreplace) echo "by k: replace m = m*1.5|m := m*1.5, by = k" ;;
  esac
}

. "$top/bench/ratios.sh"
# Adds "name ms" to the lines of $1 (a variable's name) for each line "name ms" of $2.
add() {
  local -n lines=$1
  local name t
  while read -r name t; do
    [ -n "$name" ] || continue
    if printf '%s\n' "$lines" | grep -q "^$name "; then
      lines=$(printf '%s\n' "$lines" | awk -v k="$name" -v t="$t" '$1 == k {$0 = $0 " " t} {print}')
    else
      lines=$(printf '%s\n%s %s' "$lines" "$name" "$t" | sed '/^$/d')
    fi
  done <<< "$2"
}

echo "replace under by beside the same replace without by, $runs rounds (milliseconds)"
[ -n "$peer" ] || echo "(R's data.table is not installed: Dorir's figures alone; scripts/deps.sh --bench installs it)"
for n in $sizes; do
  for procs in one all; do
    dorir="" dtable=""
    for _ in $(seq "$runs"); do
      add dorir "$(bound "$build/bin/dorir_bench_groups" "$work" byreplace "$n" 1)"
      if [ -n "$peer" ]; then add dtable "$(rrun "$([ "$procs" = one ] && echo 1 || echo 0)" "$n")"; fi
    done
    echo
    if [ "$procs" = one ]; then
      echo "$n observations of a long and 13 doubles, 1,000 groups, bound to processor $cpu"
    else
      echo "$n observations of a long and 13 doubles, 1,000 groups, on every processor"
    fi
    side=by
    ratios "$(printf '%s\n' "$dorir" | grep '^byreplace ')" "$(printf '%s\n' "$dorir" | grep '^replace ' | sed 's/^replace/byreplace/')" describe
    if [ -n "$peer" ]; then
      side=peer
      ratios "$dorir" "$dtable" describe
    fi
  done
done
