#!/usr/bin/env bash
# Builds the dialog-window benchmark in Release and prints the median times of showing a dialog
# of 15 tabs of 200 controls and of filling a varlist over 10,000 variables (milliseconds;
# targets 500 and 100).
#   bench/run_dlgwin.sh        5 runs
#   RUNS=3 bench/run_dlgwin.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
cmake --build "$build" --target dorir_bench_dlgwin >/dev/null
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }
DORIRWX_BACKEND=headless "$build/bin/dorir_bench_dlgwin" "$runs" 2>/dev/null | while read -r name times; do
  printf '%-12s %8s ms\n' "$name" "$(printf '%s' "$times" | median)"
done
