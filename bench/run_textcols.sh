#!/usr/bin/env bash
# list and tabulate of 100,000 observations of ASCII text, timed in the tree as it stands beside
# the same commands in the tree of the commit BASE (by default the last one before the engine
# laid text out by the columns it takes), turn by turn and bound to one processor
# (bench/interleave.sh): each run times, in both builds, on the same data made in memory:
#   list       list name city x in 1/N, noobs: N rows of the table through the renderer
#   listlab    list name x in 1/N with x's value labels
#   tab        tabulate city (1,000 levels)
#   tablab     tabulate x with its value labels (20 labels)
#   tab2       tabulate city x
# The engine's output goes through the renderer to no terminal (bench_serve.cpp). Prints the
# medians of both builds, their ratio (the tree / BASE; below 1 means the tree is faster) and the
# spread of the run-by-run ratios.
#   bench/run_textcols.sh                        100,000 observations, 7 runs
#   N=20000 RUNS=3 bench/run_textcols.sh
#   BASE=abc123 bench/run_textcols.sh            another commit to stand beside
#   BUILDS="build/bench-base build/bench" bench/run_textcols.sh   two optimised builds already
#                                                configured: the first is BASE's
# The tree of BASE is unpacked (git archive) into build/bench-base-src and built Release in
# build/bench-base; the tree as it stands in build/bench.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
n=${N:-100000}
runs=${RUNS:-7}
base=${BASE:-9ff2f6d2}

. "$top/bench/basebuild.sh" "$base" dorir_bench_serve
describe() {
  case $1 in
    list) echo "list name city x in 1/$n, noobs|the same in $base" ;;
    listlab) echo "list name x in 1/$n (labels)|the same in $base" ;;
    tab) echo "tabulate city (1,000 levels)|the same in $base" ;;
    tablab) echo "tabulate x (20 labels)|the same in $base" ;;
    tab2) echo "tabulate city x|the same in $base" ;;
  esac
}

# The same data in both: names of 6 to 9 letters, cities of 1,000 names, x of 20 labelled values.
dorir_sides "$n" $((n * 64 / 1000000 + 64))
for s in "${sides[@]}"; do
  side_runs "$s" "set more off" "set obs $n" \
    "generate str9 name = \"n\" + string(mod(_n * 7919, 99991))" \
    "generate str12 city = \"city\" + string(mod(_n * 31, 1000))" \
    "generate byte x = mod(_n, 20)"
  for k in $(seq 0 19); do side_runs "$s" "_label define xl $k \"label number $k\", add"; done
  side_runs "$s" "_label values x xl"
  # the data touched once in each before the timed runs
  side_runs "$s" "quietly list name city x in 1/1000" "quietly tabulate city"
done
for ((run = 0; run < runs; run++)); do
  for s in "${sides[@]}"; do
    side_time "$s" list "list name city x in 1/$n, noobs"
    side_time "$s" listlab "list name x in 1/$n"
    side_time "$s" tab "tabulate city"
    side_time "$s" tablab "tabulate x"
    side_time "$s" tab2 "tabulate city x"
  done
done
base_report "list and tabulate of $n observations of ASCII text"
