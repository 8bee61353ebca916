#!/usr/bin/env bash
# translate of a text log of 120,000 lines to PostScript (log2ps) and of the same lines as a text
# file (txt2ps), timed in the tree as it stands beside the same commands in the tree of the
# commit BASE (by default the last one before the PostScript translators wrote the fonts'
# ISO 8859-1 and went on in the next line slots), turn by turn and bound to one processor
# (bench/interleave.sh). The log is a list of N observations (names with accented letters among
# them, a table's borders on every line) written once by the first build; each run translates it
# in both builds:
#   log2ps     translate big.log BUILD.ps, translator(log2ps) replace
#   txt2ps     translate big.txt BUILD.ps, translator(txt2ps) replace
#   log2ps24   the same with fontsize(24), whose line slots hold fewer letters than a line
# Prints the medians of both builds, their ratio (the tree / BASE; below 1 means the tree is
# faster) and the spread of the run-by-run ratios.
#   bench/run_translate.sh                       120,000 lines, 7 runs
#   N=20000 RUNS=3 bench/run_translate.sh
#   BASE=abc123 bench/run_translate.sh           another commit to stand beside
#   BUILDS="build/bench-base build/bench" bench/run_translate.sh   two optimised builds already
#                                                configured: the first is BASE's
# The tree of BASE is unpacked (git archive) into build/bench-base-src and built Release in
# build/bench-base; the tree as it stands in build/bench. The files go in a fresh folder of
# build/bench, removed at the end.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
n=${N:-120000}
runs=${RUNS:-7}
base=${BASE:-7ccc4c24}

. "$top/bench/basebuild.sh" "$base" dorir_bench_serve
describe() {
  case $1 in
    log2ps) echo "translate of a log of $n lines, log2ps|the same in $base" ;;
    txt2ps) echo "the same lines as text, txt2ps|the same in $base" ;;
    log2ps24) echo "log2ps at 24 points|the same in $base" ;;
  esac
}

mkdir -p "$top/build/bench"
work=$(mktemp -d "$top/build/bench/translate.XXXXXX")
trap 'sides_end; rm -rf "$work"' EXIT
cd "$work"
dorir_sides "$n" $((n * 64 / 1000000 + 64))
# The log, written once: a list of n observations with a separator line every 5.
side_runs "${sides[0]}" "set more off" "set obs $n" \
  "generate str12 name = cond(mod(_n, 7) == 0, \"Zoë Müller\", \"n\" + string(mod(_n * 7919, 99991)))" \
  "generate str9 city = cond(mod(_n, 11) == 0, \"Genève\", \"Bern\")" \
  "generate x = mod(_n, 20) / 3" \
  "quietly log using big.log, text" "list name city x, noobs" "quietly log close" \
  "copy big.log big.txt"
for s in "${sides[@]}"; do
  side_runs "$s" "set more off"
  # the files read once in each before the timed runs
  side_runs "$s" "translate big.log $s.ps, translator(log2ps) replace"
done
for ((run = 0; run < runs; run++)); do
  for s in "${sides[@]}"; do
    side_time "$s" log2ps "translate big.log $s.ps, translator(log2ps) replace"
    side_time "$s" txt2ps "translate big.txt $s.ps, translator(txt2ps) replace"
    side_time "$s" log2ps24 "translate big.log $s.ps, translator(log2ps) fontsize(24) replace"
  done
done
base_report "translate to PostScript of a log of $n lines"
