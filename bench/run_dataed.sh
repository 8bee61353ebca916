#!/usr/bin/env bash
# The data editor's benchmark in a Release build: opening the editor on 1,000,000 observations
# of 20 variables, frame times of a full redraw, of page steps and of wheel steps (targets: open
# under 0.5 s, frames within 16.7 ms at the median and the 99th percentile), copy of 10,000 x
# 10 cells (under 1 s) and paste of 10,000 x 10 cells (under 2 s).
#   bench/run_dataed.sh            1,000,000 observations
#   N=100000 bench/run_dataed.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-3}" --target dorir_bench_dataed >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && HOME="$work" OPENBLAS_NUM_THREADS=1 "$build/bin/dorir_bench_dataed" "${N:-1000000}"
