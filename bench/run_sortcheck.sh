#!/usr/bin/env bash
# Builds the sort-order check's benchmark in Release and times use of dataset files of
# 10,000,000 observations sorted by two keys (panel data of ten variables, and narrow rows of
# four) with the check of their sort order against their rows and without it, in one run, the
# sides interleaved, bound to one processor; prints both sides' medians and their ratio.
#   bench/run_sortcheck.sh                       10,000,000 observations, 7 rounds
#   N=1000000 RUNS=3 bench/run_sortcheck.sh
#   BUILD=build/rel bench/run_sortcheck.sh       an optimised build already configured
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
n=${N:-10000000}
runs=${RUNS:-7}

. "$top/bench/benchbuild.sh"
benchbuild dorir_bench_sortcheck
work=$(mktemp -d "$build/sortcheck.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Bound to one processor, so that both sides run where the other ran.
cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')
taskset -c "$cpu" "$build/bin/dorir_bench_sortcheck" "$work" "$n" "$runs"
